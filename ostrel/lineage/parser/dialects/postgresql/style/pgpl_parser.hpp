#pragma once
// The PL/pgSQL style: PostgreSQL-family scripts whose functions, procedures, DO blocks and
// stand-alone control blocks are described and cut out by the routine driver, plus the
// trigger-to-function bindings of their CREATE TRIGGER statements.
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/styles/style_parser.hpp"

namespace ostrel::lineage::parser::styles {

class PgplParser : public StyleParser {
 public:
  std::string style_name() const override { return "pgpl"; }
  std::string class_name() const override { return "PgplParser"; }
  StyleParseResult parse(std::string_view sql, std::string_view dialect) const override;
  // True when the text holds a block this style processes; a CREATE TRIGGER alone is none.
  bool can_handle(std::string_view sql) const override;

  // The bindings of every CREATE TRIGGER of `sql`: function -> table into `trigger_tables`,
  // one record per trigger into `trigger_info`.
  static void scan_triggers(std::string_view sql, protocol::TextMap& trigger_tables,
                            std::vector<protocol::TriggerInfo>& trigger_info);
};

}  // namespace ostrel::lineage::parser::styles
