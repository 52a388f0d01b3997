/*
 * Extends sqlkit's ClickHouse dialect by copying its parser and tokenizer tables and overriding
 * entries in the copies. Registration makes the dialect available by name, and the dialect then
 * creates parsers that carry its settings and tokenizer. Those parsers look up their rules in the
 * extended tables, whose entries lead back to CustomClickHouseParser methods. ALTER actions are
 * parsed before their table is attached, so a lone mutation is finished only in parse_alter. The
 * tables, tokenizer and settings are built once, on first use, and shared afterwards.
 */
#include "ostrel/lineage/parser/dialects/clickhouse/grammar.hpp"

#include <memory>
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
    // This is a copy, so sqlkit's own tables keep their rules and the overrides can still delegate
    // to them.
    sqlkit::ParserTables t = ClickHouseParser::class_tables();
    t.alter_parsers["UPDATE"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      // The downcast, here and in the entries below, requires that these tables drive only a
      // CustomClickHouseParser.
      return static_cast<CustomClickHouseParser&>(p).parse_update_mutation();
    };
    t.alter_parsers["MODIFY"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_modify();
    };
    t.alter_parsers["ADD"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_add();
    };
    t.alter_parsers["DROP"] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
      return static_cast<CustomClickHouseParser&>(p).parse_drop_action();
    };
    for (const char* word : {"COMMENT", "MATERIALIZE", "FREEZE", "UNFREEZE", "ATTACH", "DETACH",
                             "CLEAR", "RESET", "REMOVE", "MOVE", "FETCH", "APPLY"}) {
      t.alter_parsers[word] = [](sqlkit::Parser& p) -> sqlkit::Parsed {
        return static_cast<CustomClickHouseParser&>(p).parse_quiet_action();
      };
    }
    t.query_modifier_parsers.set(TT::INTO, [](sqlkit::Parser& p) {
      return static_cast<CustomClickHouseParser&>(p).parse_into_outfile();
    });
    t.query_modifier_parsers.set(TT::LIMIT, [](sqlkit::Parser& p) {
      return static_cast<CustomClickHouseParser&>(p).parse_limit_modifier();
    });
    // The token set is derived from the parser map, so this must come after INTO and LIMIT are
    // set; a modifier added later would be missing from it.
    t.query_modifier_tokens = t.query_modifier_parsers.keys();
    // x IN PARTITION p of a mutation: the partition belongs to the statement, not to x.
    t.range_parsers.set(TT::IN, [](sqlkit::Parser& p, Expr* left) -> Expr* {
      if (p.match_token(TT::PARTITION, false)) {
        // IN has already been consumed, so stepping back one token leaves IN PARTITION whole for
        // parse_where to match as a pair.
        p.retreat_to(p.token_index - 1);
        return nullptr;
      }
      return ClickHouseParser::class_tables().range_parsers[TT::IN](p, left);
    });
    // INSERT INTO TABLE FUNCTION file('f.csv', ...): the file function as the target.
    t.func_tokens.insert(TT::FILE);
    t.statement_parsers.set(TT::ATTACH, [](sqlkit::Parser& p) {
      return static_cast<CustomClickHouseParser&>(p).parse_attach();
    });
    t.property_parsers["REFRESH"] = [](sqlkit::Parser& p, const sqlkit::PropertyArgs&) {
      return static_cast<CustomClickHouseParser&>(p).parse_refresh_property();
    };
    for (const char* option : {"EXPRESSION", "HIERARCHICAL", "INJECTIVE", "IS_OBJECT_ID"}) {
      t.constraint_parsers[option] = [](sqlkit::Parser& p) {
        return static_cast<CustomClickHouseParser&>(p).parse_dictionary_attribute_option();
      };
    }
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
  // With two or more actions, as in UPDATE x = 1 WHERE a, DELETE WHERE b, the Alter node stays and
  // its mutations get no table of their own.
  if (actions.size() != 1 || actions[0] == nullptr) return alter;
  Expr* mutation = actions[0];
  if (!mutation->is({exp::Update, exp::Delete, exp::Create})) return alter;
  // The action was built without a target; the table read by the ALTER becomes the target of the
  // Update or Delete, or the name of the view that a Create redefines.
  mutation->set(key::this_, alter->this_());
  return mutation;
}

Expr* CustomClickHouseParser::parse_update_mutation() {
  // Each assignment is read as an equality, so x = 1, y = 2 gives two expressions. The list ends
  // before IN PARTITION or WHERE, which parse_where takes next.
  sqlkit::Exprs assignments = parse_csv([&] { return parse_equality(); });
  if (assignments.empty()) return nullptr;
  // The table is set once the ALTER has read it.
  return make(exp::Update, {{key::expressions, assignments}, {key::where, parse_where()}});
}

const sqlkit::Tokenizer& CustomClickHouse::class_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    sqlkit::Tokenizer::Tables t = sqlkit::Tokenizer::for_dialect("clickhouse").tables();
    // Read as statements, not kept as text: EXPLAIN explains one, ATTACH may define a table.
    t.keywords["EXPLAIN"] = TT::DESCRIBE;
    t.keywords["ATTACH"] = TT::ATTACH;
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(t)));
  }();
  return tokenizer;
}

const sqlkit::DialectSettings& CustomClickHouse::class_settings() {
  // Calling class_tokenizer() here builds the tokenizer first if needed, so the two statics do not
  // depend on initialization order.
  static const sqlkit::DialectSettings settings =
      finish_settings(sqlkit::ClickHouse::class_settings(), class_tokenizer());
  return settings;
}

Expr* CustomClickHouseParser::parse_where(bool skip_where_token) {
  // IN PARTITION p limits a mutation or a DELETE to one partition's rows, as its WHERE does
  // within them.
  if (!skip_where_token && match_pair(TT::IN, TT::PARTITION)) {
    // ID has to be tried before the general expression, which could otherwise take the word as a
    // column name. Either way the partition value is consumed and dropped, so the resulting tree
    // does not show the restriction.
    if (match_text_seq("ID")) {
      parse_primary();
    } else {
      parse_bitwise();
    }
  }
  return ClickHouseParser::parse_where(skip_where_token);
}

CustomClickHouse::CustomClickHouse()
    : sqlkit::ClickHouse("customclickhouse", class_settings(), class_tokenizer()) {}

std::unique_ptr<sqlkit::Parser> CustomClickHouse::make_parser(sqlkit::ErrorLevel error_level,
                                                              int error_message_context,
                                                              int max_errors) const {
  return std::make_unique<CustomClickHouseParser>(settings(), error_level, error_message_context,
                                                  max_errors, &tokenizer());
}

void register_clickhouse_dialect() {
  static std::once_flag once;
  // Each adapter construction may call this; the first call registers, and concurrent callers wait
  // until it has finished.
  std::call_once(once,
                 [] { sqlkit::Dialect::register_dialect<CustomClickHouse>("customclickhouse"); });
}

}  // namespace ostrel::lineage::parser::dialects
