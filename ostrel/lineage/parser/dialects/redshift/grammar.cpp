#include "ostrel/lineage/parser/dialects/redshift/grammar.hpp"

#include <mutex>

#include "sqlkit/parser/dialects/redshift.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

class CustomRedshiftParser : public sqlkit::RedshiftParser {
 public:
  using sqlkit::RedshiftParser::RedshiftParser;

  static const sqlkit::ParserTables& class_tables() {
    static const sqlkit::ParserTables tables = [] {
      sqlkit::ParserTables t = RedshiftParser::class_tables();
      // INTERLEAVED SORTKEY (a, b): the sort order of the table's blocks, as SORTKEY (a, b).
      t.property_parsers["INTERLEAVED"] = [](sqlkit::Parser& p,
                                             const sqlkit::PropertyArgs&) -> sqlkit::Parsed {
        if (!p.match_text_seq("SORTKEY")) return {};
        return p.parse_sortkey(false);
      };
      // A column's SORTKEY and DISTKEY place its table's rows; they hold no value of their own.
      t.constraint_parsers["SORTKEY"] = [](sqlkit::Parser& p) {
        return p.make(exp::ColumnConstraint, {{key::kind, "SORTKEY"}});
      };
      t.constraint_parsers["DISTKEY"] = [](sqlkit::Parser& p) {
        return p.make(exp::ColumnConstraint, {{key::kind, "DISTKEY"}});
      };
      return t;
    }();
    return tables;
  }
  const sqlkit::ParserTables& tables() const override { return class_tables(); }

  // ANYELEMENT, the polymorphic type of a user-defined function's arguments and result.
  Expr* parse_types(bool check_func = false, bool schema = false, bool allow_identifiers = true,
                    bool with_collation = false) override {
    if (present(curr_token) && curr_token->token_type == TT::VAR &&
        upper(curr_token->text) == "ANYELEMENT") {
      advance_cursor();
      return make(exp::DataType,
                  {{key::this_, sqlkit::ValueRef::member(sqlkit::dtype::USERDEFINED)},
                   {key::kind, "ANYELEMENT"}});
    }
    return RedshiftParser::parse_types(check_func, schema, allow_identifiers, with_collation);
  }

  // ALTER [COLUMN] c ENCODE codec: how the column's blocks are compressed, no change of what it
  // holds; any other ALTER COLUMN is sqlkit's.
  Expr* parse_alter_table_alter() override {
    const int64_t start = token_index;
    match_token(TT::COLUMN);
    Expr* column = parse_field(true);
    if (column != nullptr && match_text_seq("ENCODE") && present(curr_token)) {
      advance_cursor();
      return build(exp::AlterColumn, {{key::this_, column}});
    }
    retreat_to(start);
    return RedshiftParser::parse_alter_table_alter();
  }

  // A stored procedure's parameter may give its mode after its name: p(a IN VARCHAR, b INOUT
  // TIMESTAMP) reads as p(IN a VARCHAR, INOUT b TIMESTAMP).
  Expr* parse_function_parameter() override {
    const int64_t start = token_index;
    Expr* name = parse_id_var();
    if (name != nullptr && present(curr_token) &&
        (curr_token->token_type == TT::IN || curr_token->token_type == TT::OUT ||
         curr_token->token_type == TT::INOUT)) {
      const TT mode = curr_token->token_type;
      advance_cursor();
      if (Expr* column_def = parse_column_def(name, false)) {
        sqlkit::Exprs constraints{create_mode_constraint(mode)};
        for (Expr* c : column_def->arg(key::constraints).list()) constraints.push_back(c);
        column_def->set(key::constraints, constraints);
        return column_def;
      }
    }
    retreat_to(start);
    return RedshiftParser::parse_function_parameter();
  }

  // A PL/pgSQL function that returns nothing says RETURNS void, the one type name Redshift's
  // grammar, which reads no user-defined types, would not take.
  Expr* parse_returns() override {
    if (present(curr_token) && curr_token->token_type == TT::VAR &&
        upper(curr_token->text) == "VOID") {
      advance_cursor();
      return build(exp::ReturnsProperty, {{key::this_, data_type_from_str(prev_token->text, true)},
                                          {key::is_table, false}});
    }
    return RedshiftParser::parse_returns();
  }

  Expr* parse_create() override {
    if (!present(curr_token) || upper(curr_token->text) != "MODEL") {
      return RedshiftParser::parse_create();
    }
    const int64_t start = token_index;
    advance_cursor();
    if (Expr* trained = parse_create_model()) return trained;
    retreat_to(start);
    return RedshiftParser::parse_create();
  }

 private:
  // After MODEL: name FROM {table | (query)} [TARGET column] FUNCTION f [(types)] ...: the
  // function f is made from the rows of the query, read as INSERT INTO f SELECT ...; what
  // follows (IAM_ROLE, AUTO, MODEL_TYPE, SETTINGS, ...) changes no lineage. Null when the text
  // is no such model.
  Expr* parse_create_model() {
    if (parse_table_parts() == nullptr || !match_token(TT::FROM)) return nullptr;
    Expr* query = nullptr;
    if (match_token(TT::L_PAREN)) {
      query = parse_ddl_select();
      if (!match_token(TT::R_PAREN)) return nullptr;
    } else if (Expr* table = parse_table_parts()) {
      query = make(exp::Select, {{key::expressions, sqlkit::Exprs{make(exp::Star)}},
                                 {key::from_, make(exp::From, {{key::this_, table}})}});
    }
    if (query == nullptr) return nullptr;
    if (match_text_seq("TARGET")) parse_id_var();
    if (!match_token(TT::FUNCTION)) return nullptr;
    // [schema.]name, without the argument types that may follow it.
    Expr* name = parse_id_var(false);
    Expr* schema = nullptr;
    if (name != nullptr && match_token(TT::DOT)) {
      schema = name;
      name = parse_id_var(false);
    }
    if (name == nullptr) return nullptr;
    while (present(curr_token)) advance_cursor();
    Expr* function = make(exp::Table, {{key::this_, name}, {key::db, schema}});
    return build(exp::Insert, {{key::this_, function}, {key::expression, query}});
  }
};

}  // namespace

Redshift::Redshift()
    : sqlkit::Redshift("redshift", sqlkit::Redshift::class_settings(),
                       sqlkit::Tokenizer::for_dialect("redshift")) {}

std::unique_ptr<sqlkit::Parser> Redshift::make_parser(sqlkit::ErrorLevel error_level,
                                                      int error_message_context,
                                                      int max_errors) const {
  return std::make_unique<CustomRedshiftParser>(settings(), error_level, error_message_context,
                                                max_errors, &tokenizer());
}

void register_redshift_dialect() {
  static std::once_flag once;
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Redshift>("redshift"); });
}

}  // namespace ostrel::lineage::parser::dialects
