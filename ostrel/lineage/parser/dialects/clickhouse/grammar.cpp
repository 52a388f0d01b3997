#include "ostrel/lineage/parser/dialects/clickhouse/grammar.hpp"

#include <mutex>
#include <span>

#include "sqlkit/parser/dialects/clickhouse.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

class CustomClickHouseParser : public sqlkit::ClickHouseParser {
 public:
  using sqlkit::ClickHouseParser::ClickHouseParser;

  static const sqlkit::ParserTables& class_tables();
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // A mutation (UPDATE or DELETE, the only action of its ALTER) becomes the statement itself.
  Expr* parse_alter() override;
  // Entered after UPDATE: the assignments and the WHERE of the mutation.
  Expr* parse_update_mutation();
  // Entered after MODIFY: a column's new definition, else sqlkit's MODIFY.
  Expr* parse_modify_column();
};

const sqlkit::ParserTables& CustomClickHouseParser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    sqlkit::ParserTables t = ClickHouseParser::class_tables();
    t.alter_parsers["UPDATE"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_update_mutation();
    };
    t.alter_parsers["MODIFY"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_modify_column();
    };
    return t;
  }();
  return tables;
}

Expr* CustomClickHouseParser::parse_alter() {
  Expr* alter = ClickHouseParser::parse_alter();
  if (alter == nullptr || !alter->is(exp::Alter)) return alter;
  const std::span<Expr* const> actions = alter->arg(key::actions).list();
  if (actions.size() != 1 || actions[0] == nullptr) return alter;
  Expr* mutation = actions[0];
  if (!mutation->is({exp::Update, exp::Delete})) return alter;
  mutation->set(key::this_, alter->this_());
  return mutation;
}

Expr* CustomClickHouseParser::parse_update_mutation() {
  sqlkit::Exprs assignments = parse_csv([&] { return parse_equality(); });
  if (assignments.empty()) return nullptr;
  // The table is set once the ALTER has read it.
  return make(exp::Update, {{key::expressions, assignments}, {key::where, parse_where()}});
}

Expr* CustomClickHouseParser::parse_modify_column() {
  if (!match_token(TT::COLUMN)) return parse_alter_table_modify();
  parse_exists();
  Expr* column = parse_column_def(parse_id_var());
  if (column == nullptr) return nullptr;
  return build(exp::ModifyColumn, {{key::this_, column}});
}

}  // namespace

CustomClickHouse::CustomClickHouse()
    : sqlkit::ClickHouse("customclickhouse", sqlkit::ClickHouse::class_settings(),
                         sqlkit::Tokenizer::for_dialect("clickhouse")) {}

std::unique_ptr<sqlkit::Parser> CustomClickHouse::make_parser(sqlkit::ErrorLevel error_level,
                                                              int error_message_context,
                                                              int max_errors) const {
  return std::make_unique<CustomClickHouseParser>(settings(), error_level, error_message_context,
                                                  max_errors, &tokenizer());
}

void register_clickhouse_dialect() {
  static std::once_flag once;
  std::call_once(once,
                 [] { sqlkit::Dialect::register_dialect<CustomClickHouse>("customclickhouse"); });
}

}  // namespace ostrel::lineage::parser::dialects
