/*
 * Tracks, from the block words of successive fragments, whether a subprogram header belongs to the
 * package itself or to a routine inside it. The stack holds one entry per open subprogram or
 * block: true until its BEGIN comes, false afterwards. For PROCEDURE q with a nested function f it
 * runs [true], [true, true], then f's BEGIN gives [true, false] and its END [true].
 */
#include "ostrel/lineage/parser/dialects/oracle/package_body.hpp"

#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {

namespace {

// The word that begins `s` (upper case), and the text after it.
std::pair<std::string, std::string_view> first_word(std::string_view s) {
  const std::size_t start = s.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {"", ""};
  std::size_t end = start;
  while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) != 0 ||
                            s[end] == '_' || s[end] == '$' || s[end] == '#')) {
    ++end;
  }
  return {text::upper(s.substr(start, end - start)), s.substr(end)};
}

}  // namespace

// Matches the upper-cased header but cuts the name from the original to keep its case, so both
// must have the same length.
std::optional<std::string> package_body_name(std::string_view header,
                                             std::string_view header_upper) {
  static const Regex body(
      R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:NON)?EDITIONABLE\s+)?PACKAGE\s+BODY\s+)"
      R"((?:IF\s+NOT\s+EXISTS\s+)?([\w$#".]+)\s*$)");
  const std::optional<Match> found = body.match(header_upper);
  if (!found) return std::nullopt;
  return text::strip(header.substr(static_cast<std::size_t>(found->start(1)),
                                   static_cast<std::size_t>(found->end(1) - found->start(1))));
}

void PackageBody::open(std::string name) {
  name_ = std::move(name);
  awaiting_begin_.clear();
}

void PackageBody::close() {
  name_.clear();
  awaiting_begin_.clear();
}

std::optional<std::string> PackageBody::enter_subprogram(std::string_view header) {
  if (!is_open()) return std::nullopt;
  // Tested before the push, since afterwards the stack is never empty. In package p, PROCEDURE q
  // gives "CREATE PROCEDURE p.q".
  const bool member = awaiting_begin_.empty();
  awaiting_begin_.push_back(true);
  if (!member) return std::nullopt;
  const auto [kind, rest] = first_word(header);
  return "CREATE " + kind + " " + name_ + "." + text::strip(rest);
}

void PackageBody::begin() {
  if (!is_open()) return;
  if (!awaiting_begin_.empty() && awaiting_begin_.back()) {
    awaiting_begin_.back() = false;
  } else {
    awaiting_begin_.push_back(false);
  }
}

void PackageBody::follow_block_words(std::string_view statement) {
  if (!is_open()) return;
  auto [word, rest] = first_word(statement);
  if (word == "DECLARE") {
    awaiting_begin_.push_back(true);
    return;
  }
  // One fragment can open several blocks, as in BEGIN BEGIN, and each needs its own entry.
  while (word == "BEGIN") {
    begin();
    std::tie(word, rest) = first_word(rest);
  }
  if (word != "END") return;
  const std::string next = first_word(rest).first;
  // These close a statement that pushed no entry; popping here would end the enclosing block too
  // early.
  if (next == "IF" || next == "LOOP" || next == "CASE") return;
  if (awaiting_begin_.empty()) {
    close();
  } else {
    awaiting_begin_.pop_back();
  }
}

}  // namespace ostrel::lineage::parser::oracle_text
