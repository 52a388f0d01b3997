#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"

#include <algorithm>
#include <cctype>

#include "ostrel/lineage/parser/dialects/tsql/grammar.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"

namespace ostrel::lineage::parser {

TSQLAdapter::TSQLAdapter() { dialects::register_tsql_dialect(); }

std::string TSQLAdapter::name() const { return "tsql"; }

std::vector<std::string> TSQLAdapter::aliases() const {
  return {"tsql", "sqlserver", "mssql", "sql server"};
}

std::string TSQLAdapter::base_dialect() const { return "customtsql"; }

namespace {

// Blanks out table hints the grammar cannot read where they stand, `t (NOLOCK)` and
// `INSERT INTO t WITH (TABLOCK)`: they say how rows are locked, which changes no lineage. The
// blanks keep every later character where it was.
std::string blank_table_hints(std::string_view sql) {
  constexpr std::string_view kHint =
      "(?:NOLOCK|READUNCOMMITTED|UPDLOCK|HOLDLOCK|ROWLOCK|PAGLOCK|TABLOCKX?|NOWAIT|READPAST|XLOCK|"
      "SERIALIZABLE|REPEATABLEREAD|READCOMMITTED(?:LOCK)?|NOEXPAND|FORCESEEK|FORCESCAN|"
      "KEEPIDENTITY|KEEPDEFAULTS|IGNORE_CONSTRAINTS|IGNORE_TRIGGERS)";
  const std::string hints =
      "\\(\\s*" + std::string(kHint) + "(?:\\s*,\\s*" + std::string(kHint) + ")*\\s*\\)";
  static const Regex bare("(?<=[\\w\\]\"])(?<!\\bWITH)\\s*" + hints, RE_IGNORECASE);
  static const Regex insert_target("(?<=\\bINSERT)(?:\\s+INTO)?\\s+[^\\s(]+\\s+\\KWITH\\s*" + hints,
                                   RE_IGNORECASE);
  if (!preprocess::may_contain_any_word(sql,
                                        {"nolock",         "rowlock",         "tablock",
                                         "tablockx",       "updlock",         "holdlock",
                                         "readpast",       "xlock",           "paglock",
                                         "nowait",         "readuncommitted", "serializable",
                                         "noexpand",       "forceseek",       "forcescan",
                                         "repeatableread", "readcommitted",   "readcommittedlock",
                                         "keepidentity",   "keepdefaults",    "ignore_constraints",
                                         "ignore_triggers"})) {
    return std::string(sql);
  }
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("tsql");
  auto blank = [](const Match& m) { return std::string(m.group().size(), ' '); };
  return preprocess::rewrite_outside_regions(sql, rules, [&](std::string_view text) {
    return bare.sub(blank, insert_target.sub(blank, text));
  });
}

// Drops the lines that hold nothing but SET NOCOUNT ON|OFF; lines inside literals and comments
// stay.
std::string without_nocount_lines(std::string_view sql) {
  static const Regex nocount_line(R"(^\s*SET\s+NOCOUNT\s+(ON|OFF)\s*(;|--.*|/\*.*?\*/)?\s*$)",
                                  RE_IGNORECASE);
  // Without the word no line can go, and the text comes back as it is.
  if (!preprocess::may_contain_any_word(sql, {"nocount"})) return std::string(sql);
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("tsql");
  const std::vector<preprocess::Region> regions = rules.regions(sql);
  auto region = regions.begin();

  std::string out;
  out.reserve(sql.size());
  bool first = true;
  std::size_t at = 0;
  while (at <= sql.size()) {
    const std::size_t newline = sql.find('\n', at);
    const std::size_t line_end = newline == std::string_view::npos ? sql.size() : newline;
    const std::string_view line = sql.substr(at, line_end - at);
    while (region != regions.end() && region->end <= at) ++region;
    // A line that goes on with a literal or block comment begun above is no statement.
    const bool continues_region = region != regions.end() && region->begin < at;
    if (continues_region || !nocount_line.match(line)) {
      if (!first) out.push_back('\n');
      out.append(line);
      first = false;
    }
    at = line_end + 1;
  }
  return out;
}

bool is_compound_operator(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '&' || c == '|' ||
         c == '^';
}

bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Where the name that ends at `end` begins (`end` when none does): words, [bracketed] and
// "quoted" parts joined by dots, as in @total, i.on_hand or [i].[on hand].
std::size_t name_start(std::string_view sql, std::size_t end,
                       const std::vector<preprocess::Region>& regions) {
  std::size_t at = end;
  while (at > 0) {
    const std::size_t part_end = at;
    if (sql[at - 1] == ']' || sql[at - 1] == '"') {
      auto quoted = std::find_if(regions.begin(), regions.end(), [&](const preprocess::Region& r) {
        return r.end == at && r.kind == preprocess::RegionKind::QUOTED && sql[r.begin] != '\'';
      });
      if (quoted == regions.end()) break;
      at = quoted->begin;
    } else {
      while (at > 0 && is_name_character(sql[at - 1])) --at;
    }
    if (at == part_end || at == 0 || sql[at - 1] != '.') break;
    --at;
  }
  return at < end && sql[at] == '.' ? at + 1 : at;
}

// `target op= x` (SET @t += x, SELECT @t += amount, UPDATE ... SET i.on_hand -= o.qty) is
// `target = target op x`, which the grammar reads. Literals and comments are left as they are.
std::string spelled_out_compound_assignments(std::string sql) {
  auto next_operator = [&](std::size_t from) {
    for (std::size_t at = sql.find('=', from); at != std::string::npos;
         at = sql.find('=', at + 1)) {
      if (at > 0 && is_compound_operator(sql[at - 1]) &&
          (at + 1 >= sql.size() || sql[at + 1] != '=')) {
        return at - 1;
      }
    }
    return std::string::npos;
  };
  std::size_t found = next_operator(0);
  if (found == std::string::npos) return sql;
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("tsql");
  const std::vector<preprocess::Region> regions = rules.regions(sql);
  std::string out;
  std::size_t at = 0;
  auto region = regions.begin();
  for (; found != std::string::npos; found = next_operator(found + 2)) {
    while (region != regions.end() && region->end <= found) ++region;
    if (region != regions.end() && region->begin <= found) continue;
    std::size_t name_end = found;
    while (name_end > at && std::isspace(static_cast<unsigned char>(sql[name_end - 1]))) --name_end;
    const std::size_t begin = std::max(at, name_start(sql, name_end, regions));
    if (begin == name_end) continue;
    out.append(sql, at, found - at);
    out += "= ";
    out.append(sql, begin, name_end - begin);
    out += ' ';
    out += sql[found];
    at = found + 2;
  }
  out.append(sql, at);
  return out;
}

}  // namespace

std::string TSQLAdapter::preprocess_sql(std::string_view sql) const {
  return spelled_out_compound_assignments(without_nocount_lines(blank_table_hints(sql)));
}

}  // namespace ostrel::lineage::parser
