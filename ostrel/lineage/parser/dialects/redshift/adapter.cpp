#include "ostrel/lineage/parser/dialects/redshift/adapter.hpp"

#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/dialects/redshift/grammar.hpp"
#include "ostrel/lineage/parser/preprocess/sql_regions.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

std::string drop_approximate(std::string_view masked) {
  static const Regex percentile(R"(\bAPPROXIMATE\s+(PERCENTILE_(?:CONT|DISC)\s*\())",
                                RE_IGNORECASE);
  static const Regex count(R"(\bAPPROXIMATE\s+(COUNT\s*\())", RE_IGNORECASE);
  return count.sub("\\1", percentile.sub("\\1", masked));
}

// ALTER TABLE t APPEND FROM s [IGNOREEXTRA | FILLTARGET] moves the rows of s into t: the
// INSERT INTO t SELECT * FROM s it amounts to.
std::string append_as_insert(std::string_view masked) {
  static const Regex append(
      R"(\bALTER\s+TABLE\s+([^\s;]+)\s+APPEND\s+FROM\s+([^\s;]+)(?:\s+(?:IGNOREEXTRA|FILLTARGET)\b)?)",
      RE_IGNORECASE);
  return append.sub("INSERT INTO \\1 SELECT * FROM \\2", masked);
}

// MERGE INTO t USING s ON ... REMOVE DUPLICATES updates t's matching rows from s and inserts the
// others: every column of t comes from s's, as INSERT INTO t SELECT * FROM s has it.
std::string merge_removing_duplicates_as_insert(std::string_view masked) {
  static const Regex merge(
      R"(\bMERGE\s+INTO\s+([^\s;()]+)(?:\s+(?:AS\s+)?\w+)?\s+USING\s+([^\s;()]+)(\s+(?:AS\s+)?\w+)?)"
      R"(\s+ON\s+[^;]*?\bREMOVE\s+DUPLICATES\b)",
      RE_IGNORECASE);
  return merge.sub("INSERT INTO \\1 SELECT * FROM \\2\\3", masked);
}

const preprocess::LexicalRules& redshift_rules() {
  static const preprocess::LexicalRules& rules = preprocess::LexicalRules::for_dialect("redshift");
  return rules;
}

// The query of an UNLOAD that opens the text, followed by the statements after the UNLOAD; the
// text itself when it opens with no UNLOAD. `location` is set to the quoted place it unloads to.
// The options after the place (credentials among them) change no lineage and are left out.
std::string unwrap_unload(std::string_view sql, std::string& location) {
  static const Regex unload(R"(^\s*UNLOAD\s*\(\s*'([^']*(?:''[^']*)*)'\s*\))",
                            RE_IGNORECASE | RE_DOTALL | RE_MULTILINE);
  static const Regex to(R"(^\s*TO\s*('[^']*(?:''[^']*)*'))", RE_IGNORECASE);
  std::optional<Match> m = unload.match(sql);
  if (!m) return std::string(sql);
  std::string query = text::replace(m->group(1), "''", "'");
  std::string_view rest = sql.substr(static_cast<std::size_t>(m->end()));
  std::optional<Match> place = to.match(rest);
  location = place ? place->group(1) : std::string();
  std::vector<cutting::Piece> statements =
      cutting::cut_at_semicolons(rest, cutting::script_recovery(redshift_rules()));
  if (statements.size() > 1) {
    query.push_back(';');
    query.append(rest.substr(statements[1].offset));
  }
  return query;
}

}  // namespace

RedshiftAdapter::RedshiftAdapter() { dialects::register_redshift_dialect(); }

std::string RedshiftAdapter::name() const { return "redshift"; }

std::vector<std::string> RedshiftAdapter::aliases() const {
  return {"redshift", "amazon redshift"};
}

std::string RedshiftAdapter::base_dialect() const { return "redshift"; }

std::string RedshiftAdapter::preprocess_sql(std::string_view sql) const {
  std::string location;
  std::string text = unwrap_unload(sql, location);
  // An unloaded query may itself open with an UNLOAD; each unwrap shortens the text. The rows
  // go where the outermost one puts them.
  std::string inner_location;
  for (std::string inner = unwrap_unload(text, inner_location); inner != text;
       inner = unwrap_unload(text, inner_location)) {
    text = std::move(inner);
  }
  // The query's rows are written to the place: the INSERT DIRECTORY the UNLOAD amounts to.
  if (!location.empty()) text = "INSERT DIRECTORY " + location + " " + text;
  return preprocess::settle_outside_regions(text, redshift_rules(), [](std::string_view masked) {
    return merge_removing_duplicates_as_insert(append_as_insert(drop_approximate(masked)));
  });
}

}  // namespace ostrel::lineage::parser
