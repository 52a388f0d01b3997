#include "ostrel/lineage/parser/dialects/mysql/adapter.hpp"

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

constexpr std::string_view kDelimiterCommand = "DELIMITER ";

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The argument of a DELIMITER command line (upper-cased, the line begins with "DELIMITER "),
// or none.
std::optional<std::string> delimiter_argument(std::string_view trimmed) {
  const std::size_t n = kDelimiterCommand.size();
  if (trimmed.size() >= n && is_ascii(trimmed.substr(0, n))) {
    for (std::size_t i = 0; i < n; ++i) {
      char c = trimmed[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != kDelimiterCommand[i]) return std::nullopt;
    }
    return text::strip(trimmed.substr(n));
  }
  // Letters such as the dotless i upper-case to ASCII ones.
  if (!text::starts_with(text::upper(text::slice(trimmed, 0, n)), kDelimiterCommand)) {
    return std::nullopt;
  }
  return text::strip(text::slice(trimmed, static_cast<std::ptrdiff_t>(n), text::length(trimmed)));
}

std::size_t inline_comment_start(std::string_view line) {
  // The blank or tab in front of the two hyphens stays with the line.
  std::size_t at = std::min(line.find(" -- "), line.find("\t--\t"));
  return at == std::string_view::npos ? at : at + 1;
}

// The client-script rules over text whose literals and block comments are hidden.
std::string apply_client_rules(std::string_view sql) {
  std::string delimiter = ";";
  std::string out;
  out.reserve(sql.size());
  bool first = true;
  std::size_t at = 0;
  while (at <= sql.size()) {
    std::size_t newline = sql.find('\n', at);
    const bool last = newline == std::string_view::npos;
    std::string_view raw = sql.substr(at, last ? std::string_view::npos : newline - at);
    at = last ? sql.size() + 1 : newline + 1;

    const std::string trimmed = text::strip(raw);
    if (text::starts_with(trimmed, "--") || text::starts_with(trimmed, "#")) continue;
    std::string_view line = raw.substr(0, std::min(raw.size(), inline_comment_start(raw)));
    // An inline comment is no part of a DELIMITER argument nor of a terminator before it.
    if (std::optional<std::string> argument = delimiter_argument(text::strip(line))) {
      delimiter = std::move(*argument);
      continue;
    }
    if (!first) out.push_back('\n');
    first = false;
    if (delimiter != ";") {
      std::string cut = text::rstrip(line);
      if (text::ends_with(cut, delimiter)) {
        cut.resize(cut.size() - delimiter.size());
        out.append(cut).push_back(';');
        continue;
      }
    }
    out.append(line);
  }
  return out;
}

}  // namespace

MySQLAdapter::MySQLAdapter() { dialects::register_mysql_dialect(); }

std::string MySQLAdapter::name() const { return "mysql"; }

std::vector<std::string> MySQLAdapter::aliases() const { return {"mysql", "tidb", "mariadb"}; }

std::string MySQLAdapter::base_dialect() const { return "custommysql"; }

std::string MySQLAdapter::preprocess_sql(std::string_view sql) const {
  // Comment lines, inline comments and DELIMITER commands all need one of these. Masking only
  // puts non-ASCII placeholders in, which form none of them, so text without them stays as it
  // is; most scripts, and the already preprocessed text the parse passes in again, hold none.
  if (!preprocess::may_contain_any(sql, {"--", "#", "delimiter"})) return std::string(sql);
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("mysql");
  return preprocess::rewrite_outside_regions(sql, rules, apply_client_rules,
                                             preprocess::MaskOptions{.line_comments = false});
}

bool MySQLAdapter::reads_statements_apart(std::string_view text) const {
  return !preprocess::may_contain_any_word(
      text, {"procedure", "function", "trigger", "event", "exit", "quit"});
}

}  // namespace ostrel::lineage::parser
