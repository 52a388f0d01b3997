// Queries: the TABLE statement and TABLE queries, the ODBC { OJ ... } escape, joins on the first
// FROM table, and MySQL's INTO forms (variables, OUTFILE/DUMPFILE, a table), also after FROM.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// Reads queries and the places where MySQL lets INTO stand. A TABLE query is rebuilt as a SELECT
// of a star from that table, so later code sees one shape for both. The select overrides let the
// base parser do the main work and then pick up an INTO it has left behind, but only when the
// result is a query. The INTO reader returns null without consuming anything if the keyword is not
// there, so callers can try it freely.
bool is_query(const Expr* node) {
  return node != nullptr &&
         node->is({exp::Select, exp::Subquery, exp::Union, exp::Except, exp::Intersect});
}

// TABLE t [ORDER BY ...] [LIMIT n] [INTO ...]: SELECT * FROM t.
Expr* parse_table_query(CustomMySQLParser& p) {
  // The match is optional, so the query reads the same if the caller has already taken the
  // keyword.
  p._match(TT::TABLE);
  Expr* table = p._parse_table(true);
  Expr* query = p.make(exp::Select, {{key::expressions, {p.make(exp::Star)}},
                                     {key::from_, p.make(exp::From, {{key::this_, table}})}});
  if (p._match(TT::ORDER_BY)) {
    Exprs ordered = p._parse_csv([&] { return p._parse_ordered(); });
    query->set(key::order, p.make(exp::Order, {{key::expressions, ordered}}));
  }
  // LIMIT is consumed by the match here, before the limit reader is called.
  if (p._match(TT::LIMIT)) query->set(key::limit, p._parse_limit(nullptr, false, true));
  if (Expr* into = p._parse_into()) query->set(key::into, into);
  return query;
}

}  // namespace

bool CustomMySQLParser::is_word(const sqlkit::Token* token, std::string_view upper_word) {
  // The token's text is read before its presence is checked, so the pointer must be valid even at
  // the end of the input. The word to compare with must be in upper case, since only the token's
  // letters are folded: outfile matches OUTFILE.
  const std::string& text = token->text;
  if (text.size() != upper_word.size() || !present(token)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_word[i]) return false;
  }
  return true;
}

Expr* CustomMySQLParser::_parse_select(bool nested, bool table, bool parse_subquery_alias,
                                       bool parse_set_operation, bool consume_pipe, Expr* from_) {
  // Only the keyword: a quoted `table` is a name, and reading it as TABLE t would have the
  // table rule ask for a query here again, without end.
  if (_curr->token_type == TT::TABLE) {
    Expr* query = parse_table_query(*this);
    // The caller has asked for a query without set operations, so a following UNION stays unread.
    if (!parse_set_operation) return query;
    Expr* combined = _parse_set_operations(query);
    return combined != nullptr ? combined : query;
  }
  Expr* result = MySQLParser::_parse_select(nested, table, parse_subquery_alias,
                                            parse_set_operation, consume_pipe, from_);
  // Handles SELECT a FROM t INTO @x, where INTO comes after the clauses the base parser has read.
  if (is_query(result) && _curr->token_type == TT::INTO) {
    if (Expr* into = _parse_into()) result->set(key::into, into);
  }
  return result;
}

Expr* CustomMySQLParser::_parse_table_statement() {
  Expr* query = parse_table_query(*this);
  Expr* combined = _parse_set_operations(query);
  return combined != nullptr ? combined : query;
}

Expr* CustomMySQLParser::_parse_select_or_expression(bool alias) {
  if (_curr->token_type == TT::TABLE) {
    // If no table can be read after the keyword, the parser goes back here and the base rule gets
    // the token again.
    int64_t saved = _index;
    _advance();
    if (Expr* table = _parse_table(true)) {
      return build(exp::Select, {{key::expressions, {make(exp::Star)}},
                                 {key::from_, make(exp::From, {{key::this_, table}})}});
    }
    _retreat(saved);
  }
  Expr* result = MySQLParser::_parse_select_or_expression(alias);
  if (is_query(result) && _curr->token_type == TT::INTO) {
    if (Expr* into = _parse_into()) result->set(key::into, into);
  }
  return result;
}

Expr* CustomMySQLParser::_parse_from(bool /*joins*/, bool skip_from_token, bool consume_pipe) {
  if (!skip_from_token && !_match(TT::FROM)) return nullptr;
  bool escaped = _match(TT::L_BRACE);
  if (escaped) _match_text_seq("OJ");
  // Joins are read as part of the table, which puts them inside the braces: in { OJ a LEFT JOIN b
  // ON a.id = b.id } the closing brace is looked for only after the join.
  Expr* table = _parse_table(false, true, nullptr, false, false, false, consume_pipe);
  if (escaped) _match(TT::R_BRACE);
  return make(exp::From, {{key::this_, table}});
}

Expr* CustomMySQLParser::_parse_into() {
  if (!_match(TT::INTO)) return nullptr;

  if (_curr->token_type == TT::PARAMETER) {
    Exprs variables = _parse_csv([&] { return _parse_table(); });
    if (variables.empty()) return nullptr;
    // One variable is stored bare and several go into a tuple: INTO @a holds the variable itself,
    // INTO @a, @b a tuple of two.
    Expr* target =
        variables.size() == 1 ? variables[0] : make(exp::Tuple, {{key::expressions, variables}});
    return build(exp::Into, {{key::this_, target}});
  }

  if (is_word(_curr, "OUTFILE") || is_word(_curr, "DUMPFILE")) {
    _advance();
    Expr* path = _parse_unary();
    // These words end the file options and hand control back to the query. The two-word entries
    // cover keywords that arrive as a single token.
    static const std::unordered_set<std::string> kQueryWords = {
        "LOCK",  "WINDOW", "UNION",     "FETCH",     "ORDER",    "LIMIT",
        "FOR",   "FROM",   "INTO",      "INTERSECT", "WHERE",    "HAVING",
        "GROUP", "OFFSET", "PROCEDURE", "EXCEPT",    "ORDER BY", "GROUP BY"};
    static const std::unordered_set<std::string> kValuedOptions = {"STARTING", "TERMINATED",
                                                                   "ENCLOSED", "ESCAPED"};
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
      std::string option = word(_curr);
      if (kQueryWords.contains(option)) break;
      // An option with a value is passed in one step of three tokens, such as TERMINATED BY ','.
      // This keeps the value from being compared with the query words.
      _advance(kValuedOptions.contains(option) ? 3 : 1);
    }
    // Only the path is kept, so OUTFILE and DUMPFILE give the same node.
    return build(exp::Into, {{key::this_, path}});
  }

  bool temporary = _match(TT::TEMPORARY);
  bool unlogged = _match_text_seq("UNLOGGED");
  _match(TT::TABLE);
  Expr* table = _parse_table(true);
  return build(exp::Into, {{key::this_, table},
                           {key::temporary, temporary ? sqlkit::Value(true) : sqlkit::Value()},
                           {key::unlogged, unlogged ? sqlkit::Value(true) : sqlkit::Value()}});
}

}  // namespace ostrel::lineage::parser::dialects
