/*
 * Connects Oracle scripts to the project's own grammar and SQL*Plus text handling. Constructing an
 * adapter registers the grammar that base_dialect() names, so one must exist before that dialect
 * is used for a parse. The text methods hold no state and pass their work to oracle_text.
 */
#include "ostrel/lineage/parser/dialects/oracle/adapter.hpp"

#include "ostrel/lineage/parser/dialects/oracle/fragments.hpp"
#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/oracle/sqlplus.hpp"

namespace ostrel::lineage::parser {

OracleAdapter::OracleAdapter() { dialects::register_oracle_dialect(); }

std::string OracleAdapter::name() const { return "oracle"; }

std::vector<std::string> OracleAdapter::aliases() const { return {"oracle", "oracledb"}; }

std::string OracleAdapter::base_dialect() const { return "customoracle"; }

std::string OracleAdapter::preprocess_sql(std::string_view sql) const {
  // Outer-join markers are removed only on this path; the static strip_sqlplus_lines passes no
  // options and leaves that choice to the defaults.
  return oracle_text::strip_sqlplus_lines(sql, {.remove_outer_join_markers = true});
}

std::ptrdiff_t OracleAdapter::find_word(std::string_view text_upper, std::string_view word) {
  return oracle_text::find_word(text_upper, word);
}

bool OracleAdapter::is_create_table_prefix(std::string_view text_upper) {
  return oracle_text::is_create_table_prefix(text_upper);
}

std::string OracleAdapter::strip_sqlplus_lines(std::string_view sql) {
  return oracle_text::strip_sqlplus_lines(sql);
}

std::vector<std::string> OracleAdapter::split_slash_batches(std::string_view sql) {
  return oracle_text::split_slash_batches(sql);
}

}  // namespace ostrel::lineage::parser
