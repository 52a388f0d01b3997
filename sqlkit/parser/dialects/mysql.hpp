#pragma once
// MySQL's grammar over the base parser: SHOW and SET forms, index and partition DDL, ALTER
// MODIFY/CHANGE, GROUP_CONCAT, MEMBER OF, SOUNDS LIKE and MySQL's date functions. Doris and
// StarRocks derive from it.
#include <optional>
#include <string_view>
#include <utility>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

class MySQLParser : public Parser {
 public:
  using Parser::Parser;

  static const ParserTables& class_tables();
  static void build_tables(ParserTables& t);
  const ParserTables& tables() const override { return class_tables(); }

  // PROFILE_TYPES: the words SHOW PROFILE accepts.
  static const Options& profile_types();

  // --- SHOW and SET
  // `target`: the statement names an object; `target_keyword` is the word before it, if any.
  virtual Expr* parse_show_mysql(std::string_view this_, bool target = false,
                                 std::string_view target_keyword = {},
                                 std::optional<bool> full = std::nullopt,
                                 std::optional<bool> global_ = std::nullopt);
  // LIMIT [offset,] count: (offset, limit).
  virtual std::pair<Expr*, Expr*> parse_oldstyle_limit();
  virtual Expr* parse_set_item_charset(std::string_view kind);
  virtual Expr* parse_set_item_names();

  // --- DDL
  virtual Expr* parse_alter_table_modify(bool rename = false);
  virtual Expr* parse_index_constraint(std::optional<std::string_view> kind = std::nullopt);
  virtual Expr* parse_alter_table_alter_index();
  virtual Parsed parse_partition_property();
  virtual Expr* parse_partition_range_value();
  virtual Expr* parse_partition_list_value();

  // --- overrides
  Expr* parse_alter_table_rename() override;
  Expr* parse_alter_drop_action() override;
  Expr* parse_generated_as_identity() override;
  Expr* parse_primary_key_part() override;
  Expr* parse_primary_key(bool wrapped_optional = false, bool in_props = false,
                          bool named_primary_key = false) override;
  Expr* parse_charset_name() override;
  Expr* parse_type(bool parse_interval = true, bool fallback_to_identifier = false) override;
};

// MySQL's time format mapping (DATE_FORMAT and friends read MySQL formats in every dialect of the
// family).
const TextMap& mysql_time_mapping();
}  // namespace sqlkit
