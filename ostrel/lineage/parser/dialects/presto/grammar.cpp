/*
 * Extends sqlkit's Trino parser to read MATCH_RECOGNIZE clauses that hold a SUBSET. The parser
 * first looks ahead over the tokens and takes its own reading only when it finds one; otherwise
 * the base class reads the clause. The dialect keeps sqlkit's settings and tokenizer and differs
 * in the parser that make_parser hands out. Registration puts the dialect where lookups of "trino"
 * find it.
 */
#include "ostrel/lineage/parser/dialects/presto/grammar.hpp"

#include <mutex>

#include "sqlkit/parser/dialects/trino.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using TT = sqlkit::TokenType;

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;

// An empty list becomes a null value, so the built node does not carry a clause that was not
// written.
sqlkit::ValueRef list_or_null(const Exprs& items) {
  return items.empty() ? sqlkit::Value() : sqlkit::ValueRef(items);
}

class CustomTrinoParser : public sqlkit::TrinoParser {
 public:
  using sqlkit::TrinoParser::TrinoParser;

  // MATCH_RECOGNIZE (... PATTERN (...) SUBSET u = (a, b), ... DEFINE ...): SUBSET names unions
  // of pattern variables, which measures and conditions qualify columns by as they do by the
  // variables themselves; it is read and passed over. Without it, sqlkit's reading.
  Expr* parse_match_recognize() override {
    // The test leaves the cursor where it is, so either reading starts at the same token.
    if (!subset_follows()) return TrinoParser::parse_match_recognize();
    match_token(TT::MATCH_RECOGNIZE);
    match_l_paren();
    Exprs partition = parse_partition_by();
    Expr* order = parse_order();
    Exprs measures;
    if (match_text_seq("MEASURES")) {
      measures = parse_csv([&] { return parse_match_recognize_measure(); });
    }
    // The row and skip options, as written.
    Expr* rows = nullptr;
    // PATTERN is only peeked at here, since the match below has to consume it. For ONE ROW PER
    // MATCH PATTERN (...), the text kept runs from ONE to MATCH; when PATTERN comes at once, rows
    // stays null.
    if (present(curr_token) && !match_text_seq("PATTERN", false)) {
      const sqlkit::Token* first = curr_token;
      const sqlkit::Token* last = curr_token;
      while (present(curr_token) && !match_text_seq("PATTERN", false)) {
        last = curr_token;
        advance_cursor();
      }
      rows = var(find_sql(first, last));
    }
    Expr* pattern = nullptr;
    if (match_text_seq("PATTERN") && match_token(TT::L_PAREN)) {
      const sqlkit::Token* first = curr_token;
      const sqlkit::Token* last = curr_token;
      // The opening parenthesis is already consumed, so depth starts at 1. In (A (B C)+ D) it goes
      // to 2, back to 1, and reaches 0 at the last parenthesis, leaving the text A (B C)+ D. The
      // break comes before the cursor advances, so match_r_paren still finds the closing one.
      for (int depth = 1; present(curr_token); advance_cursor()) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN && --depth == 0) break;
        last = curr_token;
      }
      pattern = var(find_sql(first, last));
      match_r_paren();
    }
    match_text_seq("SUBSET");
    // Each item has the form u = (a, b). The list is parsed only to bring the cursor to DEFINE;
    // its result is dropped.
    parse_csv([&]() -> Expr* {
      Expr* name = parse_id_var();
      if (name == nullptr || !match_token(TT::EQ)) return nullptr;
      parse_wrapped_csv([&] { return parse_id_var(); });
      return name;
    });
    Exprs define;
    if (match_text_seq("DEFINE")) define = parse_csv([&] { return parse_name_as_expression(); });
    match_r_paren();
    Expr* alias = parse_table_alias();
    return build(exp::MatchRecognize, {{key::partition_by, list_or_null(partition)},
                                       {key::order, order},
                                       {key::measures, list_or_null(measures)},
                                       {key::rows, rows},
                                       {key::pattern, pattern},
                                       {key::define, list_or_null(define)},
                                       {key::alias, alias}});
  }

 private:
  // Whether the clause that starts here has a SUBSET of its own.
  bool subset_follows() const {
    // Depth 1 is the clause's own level: a SUBSET inside nested parentheses does not count, and
    // the search ends where the clause closes, so one further on in the statement is not taken for
    // this clause's.
    int depth = 0;
    for (auto at = static_cast<std::size_t>(token_index) + 1; at < token_list.size(); ++at) {
      const sqlkit::Token& token = token_list[at];
      if (token.token_type == TT::L_PAREN) ++depth;
      if (token.token_type == TT::R_PAREN && --depth == 0) return false;
      if (depth == 1 && token.token_type == TT::VAR && upper(token.text) == "SUBSET") return true;
    }
    return false;
  }
};

}  // namespace

Trino::Trino()
    : sqlkit::Trino("trino", sqlkit::Trino::class_settings(),
                    sqlkit::Tokenizer::for_dialect("trino")) {}

std::unique_ptr<sqlkit::Parser> Trino::make_parser(sqlkit::ErrorLevel error_level,
                                                   int error_message_context,
                                                   int max_errors) const {
  return std::make_unique<CustomTrinoParser>(settings(), error_level, error_message_context,
                                             max_errors, &tokenizer());
}

void register_trino_dialect() {
  static std::once_flag once;
  // Callers that arrive during the first registration wait for it to finish, so the entry is in
  // place when this returns to them.
  std::call_once(once, [] { sqlkit::Dialect::register_dialect<Trino>("trino"); });
}

}  // namespace ostrel::lineage::parser::dialects
