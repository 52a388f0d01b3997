// CREATE DICTIONARY ... SOURCE(CLICKHOUSE(QUERY '...')): the query that fills the dictionary;
// an attribute's EXPRESSION, HIERARCHICAL, INJECTIVE and IS_OBJECT_ID say how the source's value
// is read or looked up, not which column of the script it comes from.
#include <string>

#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"
#include "sqlkit/parser/errors.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;

namespace {

// The text of QUERY in a SOURCE(CLICKHOUSE(...)) of `create`'s properties, or none.
const Expr* source_query_text(const Expr& create) {
  const Expr* properties = create.arg(key::properties).node();
  if (properties == nullptr) return nullptr;
  for (const Expr* property : properties->expressions()) {
    if (property == nullptr || !property->is(exp::DictProperty) ||
        sqlkit::Parser::upper(property->text(key::this_)) != "SOURCE" ||
        sqlkit::Parser::upper(property->text(key::kind)) != "CLICKHOUSE") {
      continue;
    }
    for (const Expr* setting : property->arg(key::settings).list()) {
      if (setting != nullptr && setting->this_() != nullptr &&
          sqlkit::Parser::upper(setting->this_()->name()) == "QUERY" &&
          setting->arg(key::value).node() != nullptr &&
          setting->arg(key::value).node()->is_string()) {
        return setting->arg(key::value).node();
      }
    }
  }
  return nullptr;
}

}  // namespace

Expr* CustomClickHouseParser::parse_create() {
  if (Expr* copy = parse_table_copy()) return copy;
  skip_view_kind();
  Expr* create = ClickHouseParser::parse_create();
  if (create == nullptr || !create->is(exp::Create) ||
      sqlkit::Parser::upper(create->text(key::kind)) != "DICTIONARY") {
    return create;
  }
  const Expr* text = source_query_text(*create);
  if (text == nullptr) return create;
  try {
    Expr* query = parse_nested(exp::Select, text->name(), sqlkit::ErrorLevel::IMMEDIATE);
    if (query != nullptr) create->set(key::expression, query);
  } catch (const sqlkit::ParseError&) {
    // A query the grammar cannot read leaves the dictionary with its declared columns.
  }
  return create;
}

Expr* CustomClickHouseParser::parse_dictionary_attribute_option() {
  const std::string word = upper(prev_token->text);
  if (word == "EXPRESSION") parse_assignment();
  return make(exp::Var, {{key::this_, std::string_view(word)}});
}

}  // namespace ostrel::lineage::parser::dialects
