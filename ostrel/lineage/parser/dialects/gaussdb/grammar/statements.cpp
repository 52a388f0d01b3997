// SHOW name, FORALL index IN low..high dml, the RETURNING clause with INTO and BULK COLLECT INTO
// targets, and RENAME TABLE old TO new (built as the ALTER TABLE ... RENAME TO it means).
#include <string>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

namespace {

// Accepts null, so a failed parse can be passed in directly. A string literal such as '1' is not a
// number here.
bool is_number(const Expr* e) { return e != nullptr && e->is(exp::Literal) && e->is_number(); }

// Needs a non-null node, so callers test is_number first.
bool ends_with_dot(const Expr* number) {
  std::string_view text = number->text(key::this_);
  return !text.empty() && text.back() == '.';
}

}  // namespace

sqlkit::Expr* GaussDBParser::parse_gaussdb_show() {
  return build(exp::Show, {{key::this_, parse_var(true)}});
}

// Reads the index, the low bound, the range dots, the high bound and then one statement as the
// body. Any part that fails to match gives up the structured form and keeps the whole text as a
// command.
sqlkit::Expr* GaussDBParser::parse_forall() {
  // FORALL is still the current token on entry, so this is where a fallback has to start; the
  // cursor moves past the keyword further down.
  const Token* start = curr_token;
  auto fall_back = [&] { return parse_as_command(start); };
  auto range_dots = [&](int count) {
    for (int i = 0; i < count; ++i) {
      if (!match_token(TT::DOT)) return false;
    }
    return true;
  };
  // A number literal written "1." before the second dot of a range.
  auto without_dot = [&](Expr* number) {
    std::string_view text = number->text(key::this_);
    return number_literal(text.substr(0, text.size() - 1));
  };

  advance_cursor();
  Expr* index_var = parse_id_var();
  if (index_var == nullptr || !match_token(TT::IN)) return fall_back();

  Expr* lo = parse_primary();
  // The number of dots left depends on how the low bound was read. In "1..10" the literal already
  // holds the first dot as "1.", so one remains; after a name such as l_arr.FIRST both are still
  // to come.
  int dots = 2;
  if (is_number(lo) && ends_with_dot(lo)) {
    lo = without_dot(lo);
    dots = 1;
  } else if (lo == nullptr) {
    // A collection bound (l_arr.FIRST) or a variable: a dotted name that stops at the range.
    Exprs parts;
    for (Expr* part = parse_id_var(); part != nullptr;) {
      parts.push_back(part);
      part = nullptr;
      // A dot followed by another dot is the range, not a qualifier, so "l_arr.FIRST..n" stops
      // with the parts l_arr and FIRST.
      if (curr_token->token_type == TT::DOT && next_token->token_type != TT::DOT) {
        advance_cursor();
        part = parse_id_var();
      }
    }
    if (parts.empty()) return fall_back();
    // Parts are assigned from the right: for l_arr.FIRST the column is FIRST and the table is
    // l_arr, with db left null.
    size_t n = parts.size();
    lo = build(exp::Column, {{key::this_, parts[n - 1]},
                             {key::table, n >= 2 ? parts[n - 2] : nullptr},
                             {key::db, n >= 3 ? parts[n - 3] : nullptr}});
  }
  if (!range_dots(dots)) return fall_back();

  Expr* hi = parse_assignment();
  if (hi == nullptr) hi = parse_primary();
  // The high bound may also have been read with a trailing dot, which is stripped the same way.
  if (is_number(hi) && ends_with_dot(hi)) hi = without_dot(hi);

  Expr* body = parse_statement();
  if (body == nullptr) return fall_back();
  Expr* result = build(exp::ForIn, {{key::this_, index_var}, {key::expression, body}});
  // The bounds are stored under the dialect's own keys, next to the ForIn arguments given to
  // build.
  result->set(gaussdb_keys::kForallLo, lo);
  result->set(gaussdb_keys::kForallHi, hi);
  return result;
}

// Returns null and consumes nothing when there is no RETURNING. BULK COLLECT INTO builds an Into
// even for a single target, so the bulk flag has a node to sit on.
sqlkit::Expr* GaussDBParser::parse_returning() {
  if (!match_token(TT::RETURNING)) return nullptr;
  Exprs columns = parse_csv([&] { return parse_column(); });
  Expr* into = nullptr;
  if (match_token(TT::BULK_COLLECT_INTO)) {
    Exprs targets = parse_csv([&] { return parse_id_var(); });
    into = build(exp::Into, {{key::bulk_collect, true}, {key::expressions, targets}});
  } else if (match_token(TT::INTO)) {
    // One target stays a plain identifier; several are kept together in an Into.
    Exprs targets = parse_csv([&] { return parse_id_var(); });
    if (targets.size() == 1) {
      into = targets[0];
    } else if (targets.size() > 1) {
      into = build(exp::Into, {{key::expressions, targets}});
    }
  }
  return build(exp::Returning, {{key::expressions, columns}, {key::into, into}});
}

sqlkit::Expr* GaussDBParser::parse_rename_table() {
  // The statement table calls this with RENAME already consumed, so the fallback starts at the
  // previous token, unlike in parse_forall.
  const Token* start = prev_token;
  if (!match_token(TT::TABLE)) return parse_as_command(start);
  Expr* old_table = parse_table(true);
  if (old_table == nullptr || !match_text_seq("TO")) return parse_as_command(start);
  Expr* new_table = parse_table(true);
  if (new_table == nullptr) return parse_as_command(start);
  // The new name goes into the action and the old one into the Alter: "RENAME TABLE a TO b" alters
  // a with a rename to b.
  Expr* rename = build(exp::AlterRename, {{key::this_, new_table}});
  return build(exp::Alter,
               {{key::this_, old_table}, {key::kind, "TABLE"}, {key::actions, Exprs{rename}}});
}

}  // namespace ostrel::lineage::parser::dialects
