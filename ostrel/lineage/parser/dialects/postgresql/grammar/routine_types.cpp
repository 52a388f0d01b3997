// The types a routine's header may name beyond sqlkit's PostgreSQL: a column's or a table's type
// (t.c%TYPE, s.t%ROWTYPE) and a set of rows (RETURNS SETOF t).
#include <string>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
namespace dtype = sqlkit::dtype;
using TT = sqlkit::TokenType;

}  // namespace

CustomPostgresParser::RoutineTypeScope::RoutineTypeScope(CustomPostgresParser& parser)
    : parser_(parser), was_reading_(parser.reading_routine_type_) {
  parser.reading_routine_type_ = true;
}

CustomPostgresParser::RoutineTypeScope::~RoutineTypeScope() {
  parser_.reading_routine_type_ = was_reading_;
}

Expr* CustomPostgresParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                                        bool with_collation) {
  if (reading_routine_type_) {
    // name[.name...] followed by %TYPE or %ROWTYPE.
    auto at = static_cast<std::size_t>(token_index);
    const auto is_name = [&](std::size_t i) {
      return i < token_list.size() &&
             (token_list[i].token_type == TT::VAR || token_list[i].token_type == TT::IDENTIFIER);
    };
    while (is_name(at) && at + 1 < token_list.size() && token_list[at + 1].token_type == TT::DOT) {
      at += 2;
    }
    if (is_name(at) && at + 2 < token_list.size() && token_list[at + 1].token_type == TT::MOD) {
      const std::string word = upper(token_list[at + 2].text);
      if (word == "TYPE" || word == "ROWTYPE") {
        const sqlkit::Token* first = curr_token;
        advance_cursor(static_cast<int64_t>(at + 3) - token_index);
        // The name stays as written: which table or column it names is read where it is used.
        return make(exp::DataType, {{key::this_, sqlkit::Value::member(dtype::USERDEFINED)},
                                    {key::kind, var(source_between(first, prev_token))}});
      }
    }
  }
  return PostgresParser::parse_types(check_func, schema, allow_identifiers, with_collation);
}

Expr* CustomPostgresParser::parse_returns() {
  const RoutineTypeScope routine_type(*this);
  if (!match_text_seq("SETOF")) return PostgresParser::parse_returns();
  return build(exp::ReturnsProperty, {{key::this_, parse_types()}, {key::is_table, false}});
}

sqlkit::Parsed CustomPostgresParser::parse_routine_attribute() {
  // How the planner may run the routine: nothing of what it reads or returns.
  const std::string word = upper(prev_token->text);
  std::string value;
  if (word == "PARALLEL" && match_texts({"SAFE", "UNSAFE", "RESTRICTED"})) {
    value = upper(prev_token->text);
  } else if ((word == "COST" || word == "ROWS") && match_token(TT::NUMBER, false)) {
    value = curr_token->text;
    advance_cursor();
  } else if (word == "SUPPORT") {
    Expr* function = parse_table_parts();
    if (function == nullptr) return {};
    value = function->sql();
  } else if (word != "LEAKPROOF") {
    return {};
  }
  return build(exp::Property, {{key::this_, std::string_view(word)},
                               {key::value, var(value.empty() ? word : value)}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
