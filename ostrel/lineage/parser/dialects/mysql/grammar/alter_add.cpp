// ALTER TABLE ... ADD: ADD PARTITION, columns in parentheses, UNIQUE indexes over functional key
// parts and indexes added IF NOT EXISTS; every other ADD is sqlkit's MySQL one.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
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

const std::unordered_set<std::string> kIndexOptionWords = {"USING", "COMMENT", "KEY_BLOCK_SIZE",
                                                           "WITH",  "VISIBLE", "INVISIBLE"};

}  // namespace

// Tries the special forms in turn, from the word after ADD. A form that does not apply must leave
// the cursor where it found it, since the next one tests the same words.
sqlkit::Parsed CustomMySQLParser::parse_alter_add_mysql() {
  if (word(curr_token) == "PARTITION") {
    advance_cursor();
    int depth = 0;
    while (present(curr_token)) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
      advance_cursor();
      // Tested after the advance, so the stop word is still current when the loop ends and the
      // caller can read it as the next action or option.
      if (depth == 0 && kAddPartitionStops.contains(word(curr_token))) break;
    }
    return make(mysql_nodes().PartitionAction,
                {{key::this_, "ADD PARTITION"}, {key::expressions, Exprs{}}});
  }
  // ADD [COLUMN] (c INT, d INT): several columns in one pair of parentheses.
  const int64_t start = token_index;
  match_token(TT::COLUMN);
  if (match_token(TT::L_PAREN, false)) {
    Expr* columns = try_parse([&]() -> Expr* {
      Exprs defined = parse_wrapped_csv([&] { return parse_field_def(); });
      // Each item must be a column definition with a type. (c INT, d INT) gives a Schema of two
      // columns; (c INT, d) gives null, and the forms below get their turn.
      for (const Expr* column : defined) {
        if (column == nullptr || !column->is(exp::ColumnDef) ||
            column->arg(key::kind).node() == nullptr) {
          return nullptr;
        }
      }
      return build(exp::Schema, {{key::expressions, defined}});
    });
    if (columns != nullptr) return columns;
  }
  // Also undoes the match of COLUMN, so that the library's ADD sees the action complete.
  retreat_to(start);
  // Comes before the functional test because that one takes a single token for the index name: in
  // UNIQUE INDEX IF NOT EXISTS ux ((a + b)) it would take IF for the name and find NOT instead of
  // a parenthesis.
  if (is_index_added_if_not_exists()) return skip_added_index();
  std::string next = word(next_token);
  if (word(curr_token) == "UNIQUE" && (next == "INDEX" || next == "KEY") &&
      has_functional_index_columns()) {
    return parse_alter_add_unique_index_mysql();
  }
  return sqlkit::MySQLParser::class_tables().alter_parsers.at("ADD")(*this);
}

// Lookahead for IF NOT EXISTS in an index or key definition. COLUMN is not among the words, so ADD
// COLUMN IF NOT EXISTS answers false at once and stays with the library.
bool CustomMySQLParser::is_index_added_if_not_exists() {
  static const std::unordered_set<std::string> kIndexWords = {
      "INDEX", "KEY", "UNIQUE", "PRIMARY", "PRIMARY KEY", "FULLTEXT", "SPATIAL", "CONSTRAINT"};
  if (!kIndexWords.contains(word(curr_token))) return false;
  const int64_t saved = token_index;
  bool found = false;
  // The search ends where the key parts or the next action begin, so in ADD INDEX i (a), ADD
  // COLUMN IF NOT EXISTS c INT the later clause is not counted for the index. Stopping at FOREIGN
  // and CHECK leaves those constraints to the other readers.
  while (present(curr_token) && curr_token->token_type != TT::L_PAREN &&
         curr_token->token_type != TT::COMMA && word(curr_token) != "FOREIGN" &&
         word(curr_token) != "CHECK") {
    if (match_text_seq({"IF", "NOT", "EXISTS"})) {
      found = true;
      break;
    }
    advance_cursor();
  }
  // Needed after a hit as well, since matching the three words moved the cursor; skip_added_index
  // starts from the index word.
  retreat_to(saved);
  return found;
}

// Reads up to the comma before the next action, which parse_alter consumes. In INDEX IF NOT EXISTS
// i (a, b), ADD ... the comma between a and b stands at depth 1 and is passed. Name and columns
// are not kept.
Expr* CustomMySQLParser::skip_added_index() {
  int depth = 0;
  while (present(curr_token) && (depth > 0 || curr_token->token_type != TT::COMMA)) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN) --depth;
    advance_cursor();
  }
  return ddl_statement("ADD INDEX");
}

bool CustomMySQLParser::has_functional_index_columns() {
  int64_t saved = token_index;
  while (word(curr_token) == "UNIQUE" || word(curr_token) == "INDEX" || word(curr_token) == "KEY")
    advance_cursor();
  // An index may have no name: in UNIQUE KEY ((a + b)) the parenthesis comes at once and must not
  // be passed as one.
  if (present(curr_token) && curr_token->token_type != TT::L_PAREN &&
      curr_token->token_type != TT::SEMICOLON) {
    advance_cursor();
  }
  bool functional = curr_token->token_type == TT::L_PAREN && next_token->token_type == TT::L_PAREN;
  retreat_to(saved);
  return functional;
}

Exprs CustomMySQLParser::parse_alter_add_unique_index_mysql() {
  // Passes UNIQUE and the INDEX or KEY after it; parse_alter_add_mysql has checked that both are
  // there.
  advance_cursor(2);
  std::string name;
  if (present(curr_token) && curr_token->token_type != TT::L_PAREN) {
    if (Expr* node = parse_var(true)) name = node->name().empty() ? node->sql() : node->name();
  }

  Exprs columns;
  if (match_token(TT::L_PAREN)) {
    // An empty pair of parentheses leaves columns empty and never reaches the key part reader.
    if (!match_token(TT::R_PAREN)) {
      columns = parse_csv([&] { return parse_ordered_index_column(); });
      match_token(TT::R_PAREN);
    }
  }

  while (present(curr_token) && kIndexOptionWords.contains(word(curr_token))) {
    advance_cursor();
    if (present(curr_token) && curr_token->token_type != TT::COMMA &&
        curr_token->token_type != TT::R_PAREN) {
      advance_cursor();
    }
  }

  // An index without a name gets a null this, not an identifier with empty text.
  Expr* index_name = name.empty() ? nullptr : sqlkit::to_identifier(arena(), name);
  Expr* inner =
      build(exp::IndexColumnConstraint, {{key::this_, index_name}, {key::expressions, columns}});
  return {build(exp::AddConstraint, {{key::expressions, {inner}}})};
}

// Reads one key part with its direction. A parenthesised one is measured by counting parentheses
// and then parsed from its text; any other goes to parse_primary.
Expr* CustomMySQLParser::parse_ordered_index_column() {
  Expr* expression = nullptr;
  if (curr_token->token_type == TT::L_PAREN) {
    advance_cursor();
    int depth = 1;
    const sqlkit::Token* first = nullptr;
    const sqlkit::Token* last = nullptr;
    while (present(curr_token) && depth > 0) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN && --depth == 0) {
        advance_cursor();
        break;
      }
      // first and last enclose the tokens between the outer parentheses. For (a + b) they are a
      // and b; for () first stays null and the key part is empty.
      if (first == nullptr) first = curr_token;
      last = curr_token;
      advance_cursor();
    }
    // Re-read from the source text, so that string literals stay literals.
    std::string key_part = first != nullptr ? text::strip(source_text(first, last)) : "";
    // An empty key part still yields a node, a Paren around an empty literal, so the Ordered below
    // has something to hold.
    if (key_part.empty()) {
      expression =
          make(exp::Paren,
               {{key::this_, make(exp::Literal, {{key::this_, ""}, {key::is_string, false}})}});
    } else {
      expression = parse_nested(exp::Expr, key_part, sqlkit::ErrorLevel::IMMEDIATE);
      if (expression == nullptr || !expression->is(exp::Paren)) {
        expression = make(exp::Paren, {{key::this_, expression}});
      }
    }
  } else {
    expression = parse_primary();
  }
  bool desc = match_token(TT::DESC);
  // ASC is consumed although it changes nothing in the node; left unread, it would stand between
  // this key part and the comma that parse_csv needs to go on.
  if (!desc) match_token(TT::ASC);
  return build(exp::Ordered, {{key::this_, expression},
                              {key::desc, desc ? sqlkit::Value(true) : sqlkit::Value()},
                              {key::nulls_first, !desc}});
}

}  // namespace ostrel::lineage::parser::dialects
