// Queries: the TABLE statement and TABLE queries, the ODBC { OJ ... } escape, joins on the first
// FROM table, and MySQL's INTO forms (variables, OUTFILE/DUMPFILE, a table), also after FROM.
#include <string>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

// Decides whether a trailing INTO may be attached. A null result or a plain expression fails the
// test, so its INTO token is left unread for the caller.
bool is_query(const Expr* node) {
  return node != nullptr &&
         node->is({exp::Select, exp::Subquery, exp::Union, exp::Except, exp::Intersect});
}

// TABLE t [ORDER BY ...] [LIMIT n] [INTO ...]: SELECT * FROM t.
Expr* parse_table_query(CustomMySQLParser& p) {
  // The keyword is optional here, so the function works whether or not the caller has already
  // consumed TABLE. The tree is an ordinary SELECT with a star, so TABLE t LIMIT 5 comes out in
  // the same shape as SELECT * FROM t LIMIT 5.
  p.match_token(TT::TABLE);
  Expr* table = p.parse_table(true);
  Expr* query = p.make(exp::Select, {{key::expressions, {p.make(exp::Star)}},
                                     {key::from_, p.make(exp::From, {{key::this_, table}})}});
  if (p.match_token(TT::ORDER_BY)) {
    Exprs ordered = p.parse_csv([&] { return p.parse_ordered(); });
    query->set(key::order, p.make(exp::Order, {{key::expressions, ordered}}));
  }
  if (p.match_token(TT::LIMIT)) query->set(key::limit, p.parse_limit(nullptr, false, true));
  if (Expr* into = p.parse_into_clause()) query->set(key::into, into);
  return query;
}

}  // namespace

// Compares lengths first, then folds only ASCII a to z of the token's text, so "OutFile" matches
// "OUTFILE". The caller must pass `upper_word` already in upper case: its letters are not folded,
// and a lower-case one would never match.
bool CustomMySQLParser::is_word(const sqlkit::Token* token, std::string_view upper_word) {
  const std::string& text = token->text;
  if (text.size() != upper_word.size() || !present(token)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper_word[i]) return false;
  }
  return true;
}

Expr* CustomMySQLParser::parse_select(bool nested, bool table, bool parse_subquery_alias,
                                      bool parse_set_operation, bool consume_pipe, Expr* from_) {
  // Only the keyword: a quoted `table` is a name, and reading it as TABLE t would have the
  // table rule ask for a query here again, without end.
  if (curr_token->token_type == TT::TABLE) {
    Expr* query = parse_table_query(*this);
    // A caller that turns set operations off gets the bare query, and a following UNION stays
    // unread for it.
    if (!parse_set_operation) return query;
    Expr* combined = parse_set_operations(query);
    return combined != nullptr ? combined : query;
  }
  Expr* result = MySQLParser::parse_select(nested, table, parse_subquery_alias, parse_set_operation,
                                           consume_pipe, from_);
  // Picks up an INTO that stands after the rest of the query, as in SELECT a FROM t INTO @x. The
  // test on the token type comes first, so queries without one pay almost nothing.
  if (is_query(result) && curr_token->token_type == TT::INTO) {
    if (Expr* into = parse_into_clause()) result->set(key::into, into);
  }
  return result;
}

Expr* CustomMySQLParser::parse_table_statement() {
  Expr* query = parse_table_query(*this);
  Expr* combined = parse_set_operations(query);
  return combined != nullptr ? combined : query;
}

Expr* CustomMySQLParser::parse_select_or_expression(bool alias) {
  if (curr_token->token_type == TT::TABLE) {
    // The position is kept because TABLE may turn out not to start a table query. If no table can
    // be read after it, the parser goes back to TABLE and the library's rule reads the same tokens
    // as an expression.
    int64_t saved = token_index;
    advance_cursor();
    if (Expr* table = parse_table(true)) {
      return build(exp::Select, {{key::expressions, {make(exp::Star)}},
                                 {key::from_, make(exp::From, {{key::this_, table}})}});
    }
    retreat_to(saved);
  }
  Expr* result = MySQLParser::parse_select_or_expression(alias);
  if (is_query(result) && curr_token->token_type == TT::INTO) {
    if (Expr* into = parse_into_clause()) result->set(key::into, into);
  }
  return result;
}

// The caller's `joins` flag is ignored and parse_table is always asked for joins, so they hang on
// the first table. This also makes { OJ a LEFT JOIN b ON a.x = b.x } work: the whole join is read
// before the closing brace is matched.
Expr* CustomMySQLParser::parse_from(bool /*joins*/, bool skip_from_token, bool consume_pipe) {
  if (!skip_from_token && !match_token(TT::FROM)) return nullptr;
  bool escaped = match_token(TT::L_BRACE);
  if (escaped) match_text_seq("OJ");
  Expr* table = parse_table(false, true, nullptr, false, false, false, consume_pipe);
  if (escaped) match_token(TT::R_BRACE);
  return make(exp::From, {{key::this_, table}});
}

Expr* CustomMySQLParser::parse_into_clause() {
  if (!match_token(TT::INTO)) return nullptr;

  // Variables: @v, or local names, of which there may be several.
  if (curr_token->token_type == TT::PARAMETER ||
      (present(next_token) && next_token->token_type == TT::COMMA)) {
    Exprs variables = parse_csv([&] { return parse_table(); });
    if (variables.empty()) return nullptr;
    // One variable is the target itself; several are wrapped in a Tuple, so INTO @a, @b still
    // gives the Into node a single target.
    Expr* target =
        variables.size() == 1 ? variables[0] : make(exp::Tuple, {{key::expressions, variables}});
    return build(exp::Into, {{key::this_, target}});
  }

  if (is_word(curr_token, "OUTFILE") || is_word(curr_token, "DUMPFILE")) {
    advance_cursor();
    Expr* path = parse_unary();
    static const std::unordered_set<std::string> kQueryWords = {
        "LOCK",  "WINDOW", "UNION",     "FETCH",     "ORDER",    "LIMIT",
        "FOR",   "FROM",   "INTO",      "INTERSECT", "WHERE",    "HAVING",
        "GROUP", "OFFSET", "PROCEDURE", "EXCEPT",    "ORDER BY", "GROUP BY"};
    static const std::unordered_set<std::string> kValuedOptions = {"STARTING", "TERMINATED",
                                                                   "ENCLOSED", "ESCAPED"};
    // Steps over the export options, none of which is kept, until a word that continues the query
    // or the end of the statement. ORDER BY is listed both as one word and by its first word
    // because the tokenizer can deliver the pair as a single token.
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
      std::string option = word(curr_token);
      if (kQueryWords.contains(option)) break;
      // A valued option is three tokens: TERMINATED BY ',' is skipped in one go, so its value is
      // never compared with the query words. Words such as FIELDS or OPTIONALLY are skipped
      // singly.
      advance_cursor(kValuedOptions.contains(option) ? 3 : 1);
    }
    return build(exp::Into, {{key::this_, path}});
  }

  bool temporary = match_token(TT::TEMPORARY);
  bool unlogged = match_text_seq("UNLOGGED");
  match_token(TT::TABLE);
  Expr* table = parse_table(true);
  return build(exp::Into, {{key::this_, table},
                           {key::temporary, temporary ? sqlkit::Value(true) : sqlkit::Value()},
                           {key::unlogged, unlogged ? sqlkit::Value(true) : sqlkit::Value()}});
}

}  // namespace ostrel::lineage::parser::dialects

namespace ostrel::lineage::parser::dialects {

// The library's rule stops at a sort word, so this loop consumes the word and calls the rule again
// for what follows. For GROUP BY a DESC, b ASC WITH ROLLUP the first call reads a, the second b
// and the third the ROLLUP part, all merged into the first node. The directions are not stored.
Expr* CustomMySQLParser::parse_group(bool skip_group_by_token) {
  Expr* group = MySQLParser::parse_group(skip_group_by_token);
  while (group != nullptr && match_set(sqlkit::TokenSet{TT::ASC, TT::DESC})) {
    // Without a comma or WITH the sort word ended the clause, as in GROUP BY a DESC HAVING ...,
    // and the group read so far is complete.
    if (!match_token(TT::COMMA) && (curr_token == nullptr || curr_token->token_type != TT::WITH)) {
      break;
    }
    Expr* rest = MySQLParser::parse_group(true);
    if (rest == nullptr) break;
    // Lists are appended rather than replaced, which keeps the keys of earlier rounds and their
    // source order.
    for (const sqlkit::Arg& arg : rest->args()) {
      if (arg.is_list()) {
        for (Expr* item : arg.list()) group->append(arg.key(), item);
      } else if (arg.is_bool()) {
        group->set(arg.key(), arg.boolean());
      }
    }
  }
  return group;
}

}  // namespace ostrel::lineage::parser::dialects
