// ALTER TABLE ... ADD: ADD PARTITION and UNIQUE indexes over functional key parts; every other
// ADD is sqlkit's MySQL one.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// The actions and options that end the partition definitions of ADD PARTITION.
const std::unordered_set<std::string> kAddPartitionStops = {
    "ANALYZE", "CHECK",  "TRUNCATE",   "COALESCE", "DISCARD",
    "IMPORT",  "ENGINE", "ROW_FORMAT", "COMMENT",  "CHARACTER SET"};

// Words that may follow the key parts. The options are read past, so neither the word nor its
// value reaches the tree.
const std::unordered_set<std::string> kIndexOptionWords = {"USING", "COMMENT", "KEY_BLOCK_SIZE",
                                                           "WITH",  "VISIBLE", "INVISIBLE"};

}  // namespace

// The cursor stands on the word after ADD. ADD PARTITION is read past and leaves an action with no
// expressions. In the other cases nothing is consumed here, so the chosen reader starts on that
// same word.
sqlkit::Parsed CustomMySQLParser::_parse_alter_add_mysql() {
  if (word(_curr) == "PARTITION") {
    _advance();
    int depth = 0;
    while (present(_curr)) {
      if (_curr->token_type == TT::L_PAREN) ++depth;
      if (_curr->token_type == TT::R_PAREN) --depth;
      _advance();
      // Stop words count only outside parentheses. In (PARTITION p3 VALUES LESS THAN (40) ENGINE =
      // InnoDB) the word ENGINE stands at depth 1 and is passed; after the last closing
      // parenthesis it would end the loop and stay unread.
      if (depth == 0 && kAddPartitionStops.contains(word(_curr))) break;
    }
    return make(mysql_nodes().PartitionAction,
                {{key::this_, "ADD PARTITION"}, {key::expressions, Exprs{}}});
  }
  std::string next = word(_next);
  if (word(_curr) == "UNIQUE" && (next == "INDEX" || next == "KEY") &&
      _has_functional_index_columns()) {
    return _parse_alter_add_unique_index_mysql();
  }
  return sqlkit::MySQLParser::class_tables().alter_parsers.at("ADD")(*this);
}

// Pure lookahead. For UNIQUE INDEX ux ((lower(a))) it passes UNIQUE, INDEX and ux, then finds two
// opening parentheses in a row and answers true; for ux (a) a name follows the first parenthesis
// and the answer is false.
bool CustomMySQLParser::_has_functional_index_columns() {
  int64_t saved = _index;
  while (word(_curr) == "UNIQUE" || word(_curr) == "INDEX" || word(_curr) == "KEY") _advance();
  if (present(_curr) && _curr->token_type != TT::L_PAREN && _curr->token_type != TT::SEMICOLON) {
    _advance();
  }
  bool functional = _curr->token_type == TT::L_PAREN && _next->token_type == TT::L_PAREN;
  // The cursor must go back to UNIQUE, because _parse_alter_add_unique_index_mysql counts its
  // tokens from there.
  _retreat(saved);
  return functional;
}

Exprs CustomMySQLParser::_parse_alter_add_unique_index_mysql() {
  _advance(2);
  std::string name;
  if (present(_curr) && _curr->token_type != TT::L_PAREN) {
    if (Expr* node = _parse_var(true)) name = node->name().empty() ? node->sql() : node->name();
  }

  Exprs columns;
  if (_match(TT::L_PAREN)) {
    if (!_match(TT::R_PAREN)) {
      columns = _parse_csv([&] { return _parse_ordered_index_column(); });
      _match(TT::R_PAREN);
    }
  }

  while (present(_curr) && kIndexOptionWords.contains(word(_curr))) {
    _advance();
    // A comma or closing parenthesis is no option value: after VISIBLE the comma has to stay, as
    // it separates the next action.
    if (present(_curr) && _curr->token_type != TT::COMMA && _curr->token_type != TT::R_PAREN) {
      _advance();
    }
  }

  Expr* index_name = name.empty() ? nullptr : sqlkit::to_identifier(arena(), name);
  Expr* inner =
      build(exp::IndexColumnConstraint, {{key::this_, index_name}, {key::expressions, columns}});
  return {build(exp::AddConstraint, {{key::expressions, {inner}}})};
}

Expr* CustomMySQLParser::_parse_ordered_index_column() {
  Expr* expression = nullptr;
  if (_curr->token_type == TT::L_PAREN) {
    _advance();
    int depth = 1;
    const sqlkit::Token* first = nullptr;
    const sqlkit::Token* last = nullptr;
    while (present(_curr) && depth > 0) {
      if (_curr->token_type == TT::L_PAREN) ++depth;
      // The depth drops only on a closing parenthesis, since && tests the token first. For
      // (lower(a)) the inner pair goes to 2 and back to 1, and the outer one ends the loop without
      // becoming last, so the text is lower(a).
      if (_curr->token_type == TT::R_PAREN && --depth == 0) {
        _advance();
        break;
      }
      if (first == nullptr) first = _curr;
      last = _curr;
      _advance();
    }
    // Re-read from the source text, so that string literals stay literals.
    std::string key_part = first != nullptr ? text::strip(source_text(first, last)) : "";
    if (key_part.empty()) {
      expression =
          make(exp::Paren,
               {{key::this_, make(exp::Literal, {{key::this_, ""}, {key::is_string, false}})}});
    } else {
      expression = _parse_nested(exp::Expr, key_part, sqlkit::ErrorLevel::IMMEDIATE);
      // The outer parentheses were cut off with the text, so a + b gets its Paren back here. A
      // text such as (a + b) already parses to a Paren and is not wrapped twice.
      if (expression == nullptr || !expression->is(exp::Paren)) {
        expression = make(exp::Paren, {{key::this_, expression}});
      }
    }
  } else {
    expression = _parse_primary();
  }
  bool desc = _match(TT::DESC);
  if (!desc) _match(TT::ASC);
  // MySQL sorts NULL first in ascending order and last in descending order, so nulls_first is the
  // opposite of desc. An explicit ASC gives the same node as no direction.
  return build(exp::Ordered, {{key::this_, expression},
                              {key::desc, desc ? sqlkit::Value(true) : sqlkit::Value()},
                              {key::nulls_first, !desc}});
}

}  // namespace ostrel::lineage::parser::dialects
