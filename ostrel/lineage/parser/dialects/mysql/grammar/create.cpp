// CREATE: triggers with MySQL's inline body, routines (routines.cpp), the procedure marker, and
// sqlkit's MySQL CREATE for everything else.
#include <string>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
#include "ostrel/lineage/parser/psm/body_tree.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

}  // namespace

// Does nothing when DEFINER is absent, so callers need no check of their own. The user may be a
// plain name, user@host or a call such as CURRENT_USER().
void CustomMySQLParser::skip_definer() {
  if (word(curr_token) != "DEFINER") return;
  advance_cursor();
  match_token(TT::EQ);
  if (!present(curr_token)) return;
  advance_cursor();
  // For admin@localhost, admin is already passed; this takes the @ and then the host.
  if (match_token(TT::PARAMETER) && present(curr_token)) {
    advance_cursor();
  } else if (curr_token->token_type == TT::L_PAREN && next_token->token_type == TT::R_PAREN) {
    advance_cursor(2);
  }
}

// Only looks ahead and leaves the cursor in place. The bounds check guards the direct index into
// token_list, two tokens past the current one.
bool CustomMySQLParser::at_compound_body() {
  if (word(curr_token) == "BEGIN") return true;
  // label: BEGIN
  return next_token->token_type == TT::COLON && token_index + 2 < tokens_size &&
         word(&token_list[static_cast<size_t>(token_index + 2)]) == "BEGIN";
}

// The first token is saved before skipping, because the body's text is cut from the source between
// it and the last token skipped.
Expr* CustomMySQLParser::compound_body() {
  const sqlkit::Token* first = curr_token;
  skip_labeled_block();
  // Token ends are inclusive, hence the + 1: a start of 10 and an end of 14 give 5 characters.
  const std::string_view text =
      sql_.substr(static_cast<std::size_t>(first->start),
                  static_cast<std::size_t>(prev_token->end - first->start + 1));
  // A body whose every statement reads is its tree; any other stays text, read the old way.
  if (Expr* tree = compound_tree(text)) return tree;
  return ddl_statement(text);
}

// All or nothing: one diagnostic or a SqlkitError discards the tree and returns null, which sends
// compound_body to its text form.
Expr* CustomMySQLParser::compound_tree(std::string_view text) {
  std::vector<std::string> diagnostics;
  try {
    Expr* tree = psm::read_compound(text, sqlkit::Dialect::get_or_raise("custommysql"),
                                    psm::mysql_psm(), arena(), diagnostics);
    return diagnostics.empty() ? tree : nullptr;
  } catch (const sqlkit::SqlkitError&) {
    return nullptr;
  }
}

// A closing label is consumed only when it equals the opening one; any other word after END is
// left for the caller.
void CustomMySQLParser::skip_labeled_block() {
  std::string label;
  if (next_token->token_type == TT::COLON) {
    label = word(curr_token);
    advance_cursor(2);
  }
  skip_compound_block();
  // END label
  if (!label.empty() && word(curr_token) == label) advance_cursor();
}

// Decides which parser gets the statement by looking past OR REPLACE and DEFINER.
Expr* CustomMySQLParser::parse_create() {
  const sqlkit::Token* start = prev_token;
  int64_t saved = token_index;
  const bool replace = match_pair(TT::OR, TT::REPLACE);
  // A view with options: sqlkit reads DEFINER only as user@host and before SQL SECURITY.
  const int64_t options = token_index;
  // The index comparison relies on the call before it moving the cursor over the view's options; a
  // view without options goes on to the general path.
  if (at_view_after_options() && token_index != options) {
    return parse_view_definition(start, replace);
  }
  skip_definer();
  bool procedure = is_word(curr_token, "PROCEDURE");
  // FUNCTION always qualifies, but PROCEDURE needs MySQL-style parameters or a recognised body;
  // otherwise it is skipped and reduced to a marker below.
  bool routine =
      is_word(curr_token, "FUNCTION") ||
      (procedure && (has_mysql_procedure_params() || procedure_body() != ProcedureBody::kNone));
  bool trigger = is_word(curr_token, "TRIGGER");
  // Undoes the lookahead, so the chosen parser reads OR REPLACE and DEFINER again for itself.
  retreat_to(saved);

  if (routine) return parse_create_mysql_procedure();
  if (procedure) {
    skip_statement();
    return ddl_statement("CREATE PROCEDURE");
  }
  if (trigger) return parse_create_trigger_mysql();
  return MySQLParser::parse_create();
}

// CREATE [OR REPLACE] [DEFINER = user] TRIGGER [IF NOT EXISTS] [db.]name {BEFORE | AFTER}
// event [OR event] ON table [FOR EACH ROW] [{FOLLOWS | PRECEDES} other] body.
Expr* CustomMySQLParser::parse_create_trigger_mysql() {
  // Kept so that a missing required part can turn the whole statement into a command from its
  // first token.
  const sqlkit::Token* start = prev_token;
  match_token(TT::CREATE);
  bool replace = match_pair(TT::OR, TT::REPLACE);
  skip_definer();
  if (!match_token(TT::TRIGGER)) return parse_as_command(start);
  bool exists = match_text_seq({"IF", "NOT", "EXISTS"});

  Expr* name = parse_id_var();
  if (name == nullptr) return parse_as_command(start);
  if (curr_token->token_type == TT::DOT) {
    advance_cursor();
    Expr* trigger = parse_id_var();
    if (trigger == nullptr) return parse_as_command(start);
    // The name read first turns out to be the database: shop.trg becomes a Table with trg as its
    // name and shop as its db.
    name = make(exp::Table, {{key::this_, trigger}, {key::db, name}});
  }

  Expr* timing = parse_var_from_options(tables_->trigger_timing, false);
  if (timing == nullptr) return parse_as_command(start);
  Exprs events = parse_trigger_events();
  if (!match_token(TT::ON)) return parse_as_command(start);
  Expr* table = parse_table_parts();
  std::optional<std::string> for_each = parse_trigger_for_each();
  // The other trigger's name is read only to move past it and is not stored.
  if (match_texts({"FOLLOWS", "PRECEDES"})) parse_id_var();

  Expr* body = nullptr;
  if (at_compound_body()) {
    body = compound_body();
  } else if (present(curr_token)) {
    body = parse_statement();
    // A body that parses only as a Command counts as no body; the trigger node is still built,
    // with an empty expression.
    if (body != nullptr && body->is(exp::Command)) body = nullptr;
  }
  match_token(TT::SEMICOLON);

  Expr* execute = build(exp::TriggerExecute, {{key::this_, body}});
  Expr* properties =
      build(exp::TriggerProperties,
            {{key::table, table},
             {key::timing, std::string(timing->name())},
             {key::events, events},
             {key::execute, execute},
             {key::for_each, for_each ? sqlkit::ValueRef(*for_each) : sqlkit::ValueRef()}});
  // The body goes into both the TriggerExecute and the Create, so the Create gets a copy and the
  // two places do not share one node.
  return build(
      exp::Create,
      {{key::this_, name},
       {key::kind, "TRIGGER"},
       {key::expression, body != nullptr ? sqlkit::Value(body->copy(arena())) : sqlkit::Value()},
       {key::exists, exists ? sqlkit::Value(true) : sqlkit::Value()},
       {key::replace, replace ? sqlkit::Value(true) : sqlkit::Value()},
       {key::properties, build(exp::Properties, {{key::expressions, {properties}}})}});
}

}  // namespace ostrel::lineage::parser::dialects
