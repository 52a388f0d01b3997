/*
 * Prepares Redshift text for the grammar named by base_dialect(). Preprocessing first replaces a
 * leading UNLOAD with the query held in its string literal, then passes the result through
 * drop_approximate outside the regions that the dialect's lexical rules mark off. The order
 * matters: until it is unwrapped, the query is part of a literal, where the keyword would be out
 * of reach.
 */
#include "ostrel/lineage/parser/redshift.hpp"

#include "ostrel/lineage/parser/_shared/sql_regions.hpp"
#include "ostrel/lineage/parser/_shared/statement_recovery.hpp"
#include "ostrel/lineage/parser/dialects/redshift.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {

namespace {

std::string drop_approximate(std::string_view masked) {
  static const Regex percentile(R"(\bAPPROXIMATE\s+(PERCENTILE_(?:CONT|DISC)\s*\())",
                                RE_IGNORECASE);
  // The opening parenthesis is part of the match, so APPROXIMATE COUNT x keeps its keyword.
  static const Regex count(R"(\bAPPROXIMATE\s+(COUNT\s*\())", RE_IGNORECASE);
  return count.sub("\\1", percentile.sub("\\1", masked));
}

const _shared::LexicalRules& redshift_rules() {
  static const _shared::LexicalRules& rules = _shared::LexicalRules::for_dialect("redshift");
  return rules;
}

// The query of an UNLOAD that opens the text, followed by the statements after the UNLOAD; the
// text itself when it opens with no UNLOAD.
std::string unwrap_unload(std::string_view sql) {
  static const Regex unload(R"(^\s*UNLOAD\s*\(\s*'([^']*(?:''[^']*)*)'\s*\))",
                            RE_IGNORECASE | RE_DOTALL | RE_MULTILINE);
  std::optional<Match> m = unload.match(sql);
  if (!m) return std::string(sql);
  // Group 1 still has its quotes doubled: ''EU'' has to become 'EU' once the query stands alone.
  std::string query = text::replace(m->group(1), "''", "'");
  std::string_view rest = sql.substr(static_cast<std::size_t>(m->end()));
  // The first span is the tail of the UNLOAD (TO and its options) and is dropped.
  std::vector<_shared::StatementSpan> statements =
      _shared::split_at_semicolons(rest, redshift_rules());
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

std::string RedshiftAdapter::_preprocess(std::string_view sql) const {
  return _shared::rewrite_outside_regions(unwrap_unload(sql), redshift_rules(), &drop_approximate);
}

}  // namespace ostrel::lineage::parser
