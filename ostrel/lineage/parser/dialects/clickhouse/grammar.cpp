#include "ostrel/lineage/parser/dialects/clickhouse/grammar.hpp"

#include <mutex>
#include <span>

#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

const sqlkit::ParserTables& CustomClickHouseParser::class_tables() {
  static const sqlkit::ParserTables tables = [] {
    sqlkit::ParserTables t = ClickHouseParser::class_tables();
    t.alter_parsers["UPDATE"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_update_mutation();
    };
    t.alter_parsers["MODIFY"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_modify();
    };
    t.alter_parsers["ADD"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_add();
    };
    for (const char* word : {"COMMENT", "MATERIALIZE", "FREEZE", "UNFREEZE", "ATTACH", "DETACH",
                             "CLEAR", "RESET", "REMOVE"}) {
      t.alter_parsers[word] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
        return static_cast<CustomClickHouseParser&>(p).parse_quiet_action();
      };
    }
    t.query_modifier_parsers.set(TT::INTO, [](sqlkit::Parser& p) {
      return static_cast<CustomClickHouseParser&>(p).parse_into_outfile();
    });
    t.query_modifier_tokens = t.query_modifier_parsers.keys();
    t.property_parsers["POPULATE"] = [](sqlkit::Parser& p,
                                        const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
      return p.build(exp::Property, {{key::this_, "POPULATE"},
                                     {key::value, p.make(exp::Boolean, {{key::this_, true}})}});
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
  if (!mutation->is({exp::Update, exp::Delete, exp::Create})) return alter;
  mutation->set(key::this_, alter->this_());
  return mutation;
}

Expr* CustomClickHouseParser::parse_update_mutation() {
  sqlkit::Exprs assignments = parse_csv([&] { return parse_equality(); });
  if (assignments.empty()) return nullptr;
  // The table is set once the ALTER has read it.
  return make(exp::Update, {{key::expressions, assignments}, {key::where, parse_where()}});
}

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
