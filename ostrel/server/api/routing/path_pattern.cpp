/*
 * Compiles a route path once into a regular expression, a schema path and a literal prefix, then
 * tests request paths against them, the cheap prefix checks first.
 */
#include "ostrel/server/api/routing/path_pattern.hpp"

#include "ostrel/util/errors.hpp"

namespace ostrel::server::api::routing {
namespace {

std::string escaped(std::string_view literal) {
  std::string out;
  for (const char c : literal) {
    if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Decoded paths may hold any character, line breaks included.
std::string convertor_regex(std::string_view convertor) {
  // Each convertor yields exactly one capturing group, which keeps group i + 1 in step with
  // names_[i]. Only "path" may match nothing.
  if (convertor.empty() || convertor == "str") return "([^/]+)";
  if (convertor == "path") return "([\\s\\S]*)";
  if (convertor == "int") return "([0-9]+)";
  throw InvalidValue("Unknown path convertor '" + std::string(convertor) + "'");
}

}  // namespace

// "/tasks/{id:int}/log" gives the schema path "/tasks/{id}/log", the literal prefix "/tasks/" and
// one digits group between escaped literals. An unclosed brace or unknown convertor throws, so no
// half-built pattern exists.
PathPattern::PathPattern(std::string_view path, std::string excluded_prefix)
    : path_(path), excluded_prefix_(std::move(excluded_prefix)) {
  std::string regex;
  std::size_t at = 0;
  bool in_literal_prefix = true;
  while (at < path.size()) {
    const std::size_t open = path.find('{', at);
    const std::string_view literal =
        path.substr(at, open == std::string_view::npos ? path.npos : open - at);
    regex += escaped(literal);
    schema_path_ += literal;
    if (in_literal_prefix) literal_prefix_ += literal;
    if (open == std::string_view::npos) break;
    const std::size_t close = path.find('}', open);
    if (close == std::string_view::npos) throw InvalidValue("Unclosed parameter in " + path_);
    const std::string_view inside = path.substr(open + 1, close - open - 1);
    const std::size_t colon = inside.find(':');
    const std::string_view name = inside.substr(0, colon);
    const std::string_view convertor =
        colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
    regex += convertor_regex(convertor);
    names_.emplace_back(name);
    schema_path_ += "{" + std::string(name) + "}";
    in_literal_prefix = false;
    at = close + 1;
  }
  regex_ = std::regex(regex, std::regex::ECMAScript | std::regex::optimize);
}

// `groups` keeps iterators into `path`, so the string must outlive it and stay unchanged. When a
// prefix check fails, `groups` is left untouched. The expression must cover the whole path, so a
// trailing slash counts.
bool PathPattern::match(const std::string& path, std::smatch& groups) const {
  if (path.compare(0, literal_prefix_.size(), literal_prefix_) != 0) return false;
  if (!excluded_prefix_.empty() && path.compare(0, excluded_prefix_.size(), excluded_prefix_) == 0)
    return false;
  return std::regex_match(path, groups, regex_);
}

bool PathPattern::matches(const std::string& path) const {
  std::smatch groups;
  return match(path, groups);
}

}  // namespace ostrel::server::api::routing
