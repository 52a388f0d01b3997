// The CREATE entry: Oracle forms that sqlkit's Oracle grammar cannot read (or reads only into a
// Command) are told apart by looking ahead, without consuming anything; everything else goes to
// sqlkit. Routine headers are read here; the other forms have files of their own.
#include <span>
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Token;
using TT = sqlkit::TokenType;

bool is_var_word(const Token& token, std::string_view word) {
  return token.token_type == TT::VAR && sqlkit::UpperKey(token.text).view() == word;
}

bool is_routine(TT type) { return type == TT::FUNCTION || type == TT::PROCEDURE; }

// Words between CREATE [OR REPLACE] and the kind that change no lineage: editioning, and
// whether a view may be created before what it reads exists ([NO] FORCE, NOFORCE).
std::size_t edition_words_at(std::span<const Token> tokens, std::size_t at) {
  std::size_t end = at;
  while (end < tokens.size()) {
    const sqlkit::UpperKey word(tokens[end].text);
    if (word.view() == "EDITIONABLE" || word.view() == "NONEDITIONABLE" ||
        word.view() == "EDITIONING" || word.view() == "NOFORCE" || word.view() == "FORCE") {
      ++end;
    } else if (word.view() == "NO" && end + 1 < tokens.size() &&
               sqlkit::UpperKey(tokens[end + 1].text).view() == "FORCE") {
      end += 2;
    } else {
      break;
    }
  }
  return end - at;
}

}  // namespace

Expr* CustomOracleParser::parse_create() {
  const Token* start = prev_token;
  const std::span<const Token> tokens = token_list;
  const int64_t idx = token_index;
  const auto n = static_cast<int64_t>(tokens.size());
  const bool has_curr = present(curr_token);
  const bool or_replace = has_curr && curr_token->token_type == TT::OR && present(next_token) &&
                          next_token->token_type == TT::REPLACE && idx + 2 < n;

  const auto kind_at = static_cast<std::size_t>(idx + (or_replace ? 2 : 0));
  if (has_curr && kind_at < tokens.size()) {
    const std::size_t skipped = edition_words_at(tokens, kind_at);
    // FORCE alone is sqlkit's view property; only the words around it are passed over here.
    const bool force_alone =
        skipped == 1 && sqlkit::UpperKey(tokens[kind_at].text).view() == "FORCE";
    // Only before a kind read here or by sqlkit: a PACKAGE stays one command, CREATE and all.
    const std::size_t kind = kind_at + skipped;
    const bool known_kind =
        kind < tokens.size() &&
        (tokens[kind].token_type == TT::VIEW || tokens[kind].token_type == TT::TRIGGER ||
         is_routine(tokens[kind].token_type) || is_var_word(tokens[kind], "TYPE") ||
         is_var_word(tokens[kind], "MATERIALIZED"));
    if (skipped > 0 && !force_alone && known_kind) {
      if (or_replace) advance_cursor(2);
      advance_cursor(static_cast<int64_t>(skipped));
      Expr* created = parse_create();
      if (or_replace && created != nullptr && created->is(exp::Create)) {
        created->set(key::replace, true);
      }
      return created;
    }
  }

  auto word_test = [&](std::string_view word) {
    return (has_curr && is_var_word(*curr_token, word)) ||
           (or_replace && is_var_word(tokens[static_cast<size_t>(idx + 2)], word));
  };
  if (word_test("TYPE")) return parse_create_type(start);
  if (word_test("DOMAIN")) return parse_create_domain(start);

  const bool routine = (has_curr && is_routine(curr_token->token_type)) ||
                       (or_replace && is_routine(tokens[static_cast<size_t>(idx + 2)].token_type));
  if (routine) return parse_routine_header(start);
  if ((has_curr && curr_token->token_type == TT::TRIGGER) ||
      (or_replace && tokens[static_cast<size_t>(idx + 2)].token_type == TT::TRIGGER)) {
    return parse_trigger_header(start);
  }

  if (is_materialized_zonemap(tokens, idx)) return parse_materialized_zonemap(start);
  if (is_materialized_view(tokens, idx)) return parse_materialized_view(start);
  if (is_object_table(tokens, idx)) return parse_object_table();
  return OracleParser::parse_create();
}

Expr* CustomOracleParser::parse_routine_header(const Token* start) {
  sqlkit::Value replace;
  if (start->token_type == TT::REPLACE || match_pair(TT::OR, TT::REPLACE) ||
      match_pair(TT::OR, TT::ALTER)) {
    replace = true;
  }
  if (!match_set(tables_->creatables)) return parse_as_command(start);
  const Token* creatable = prev_token;
  Expr* this_ = parse_user_defined_function(creatable->token_type);
  // A function's result type carries no lineage; without reading it the IS after it would be
  // left over.
  if (match_text_seq("RETURN")) parse_types();
  // The declarations and body after IS are not part of the header.
  match_token(TT::IS);
  std::string kind = upper(creatable->text);
  const std::string* mapped = dialect().creatable_kind_mapping.get(kind);
  if (mapped != nullptr && !mapped->empty()) kind = *mapped;
  return build(exp::Create, {{key::this_, this_}, {key::kind, kind}, {key::replace, replace}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
