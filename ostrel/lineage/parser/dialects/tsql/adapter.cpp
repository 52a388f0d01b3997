#include "ostrel/lineage/parser/dialects/tsql/adapter.hpp"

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

// `@v op= x` (SET @t += x, SELECT @t += amount) is `@v = @v op x`, which the grammar reads.
// Literals and comments are left as they are.
std::string spelled_out_compound_assignments(std::string sql) {
  if (sql.find("=") == std::string::npos) return sql;
  static const Regex compound(R"((@[A-Za-z_#@$][\w#@$]*)(\s*)([-+*/%&|^])=(?!=))");
  std::vector<Match> found = compound.finditer(sql);
  if (found.empty()) return sql;
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("tsql");
  const std::vector<preprocess::Region> regions = rules.regions(sql);
  std::string out;
  std::size_t at = 0;
  auto region = regions.begin();
  for (const Match& m : found) {
    const auto start = static_cast<std::size_t>(m.start());
    while (region != regions.end() && region->end <= start) ++region;
    if (region != regions.end() && region->begin <= start) continue;
    out.append(sql, at, start - at);
    out += m.group(1) + m.group(2) + "= " + m.group(1) + " " + m.group(3);
    at = static_cast<std::size_t>(m.end());
  }
  out.append(sql, at);
  return out;
}

}  // namespace

std::string TSQLAdapter::preprocess_sql(std::string_view sql) const {
  return spelled_out_compound_assignments(without_nocount_lines(blank_table_hints(sql)));
}

}  // namespace ostrel::lineage::parser
