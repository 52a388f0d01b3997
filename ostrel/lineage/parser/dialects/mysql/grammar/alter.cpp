// ALTER with several actions and table options (MySQL allows both, with or without commas),
// and the MySQL column constraints STORAGE, COLUMN_FORMAT, COMMENT, BINARY, CHECK and the
// one-word attributes.
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using sqlkit::Exprs;
using TT = sqlkit::TokenType;

bool is_table_option(const Expr* node) {
  return node->is({exp::EngineProperty, exp::SchemaCommentProperty, exp::AutoIncrementProperty,
                   exp::CharacterSetProperty, exp::CollateProperty, exp::RowFormatProperty});
}

}  // namespace

Expr* CustomMySQLParser::parse_alter() {
  const sqlkit::Token* start = prev_token;
  if (at_view_after_options()) return parse_view_definition(start, true);
  const sqlkit::Token* alter_token = match_set(tables_->alterables) ? prev_token : nullptr;
  if (alter_token == nullptr) return parse_as_command(start);

  bool exists = parse_exists();
  bool only = match_text_seq("ONLY");
  Expr* this_ = parse_table(true, false, nullptr, false, false, tables_->alter_table_partitions);
  bool check = match_text_seq({"WITH", "CHECK"});
  Expr* cluster = match_token(TT::ON) ? parse_on_property() : nullptr;

  Exprs actions;
  Exprs options;
  while (true) {
    match_token(TT::COMMA);
    // A last single token is no action (ALTER TABLE t FORCE).
    if (!present(next_token)) break;
    advance_cursor();
    auto parser = tables_->alter_parsers.find(sqlkit::UpperKey(prev_token->text).view());
    if (parser == tables_->alter_parsers.end()) {
      // Given back, so that the options after the actions (ALGORITHM=INPLACE, LOCK=NONE) and
      // NOT VALID are read as such.
      retreat_to(token_index - 1);
      break;
    }
    for (Expr* item : parser->second(*this).nodes()) {
      (is_table_option(item) ? options : actions).push_back(item);
    }
  }
  if (actions.empty() && options.empty()) return parse_as_command(start);
  // The ALTER lineage applies the table options it finds among the actions.
  if (actions.empty()) actions = options;

  bool not_valid = match_text_seq({"NOT", "VALID"});
  do {
    for (Expr* property : parse_property().nodes()) options.push_back(property);
  } while (match_token(TT::COMMA));
  bool cascade = dialect().alter_table_supports_cascade && match_text_seq("CASCADE");

  return build(exp::Alter, {{key::this_, this_},
                            {key::kind, upper(alter_token->text)},
                            {key::exists, exists},
                            {key::actions, actions},
                            {key::only, only},
                            {key::options, options},
                            {key::cluster, cluster},
                            {key::not_valid, not_valid},
                            {key::check, check},
                            {key::cascade, cascade}});
}

Expr* CustomMySQLParser::consume_table_option() {
  if (present(curr_token)) advance_cursor();
  return nullptr;
}

Expr* CustomMySQLParser::parse_comment_constraint_or_skip() {
  // COMMENT = 'x' is the table option, which the ALTER loop reads once the keyword is given back.
  if (curr_token->token_type == TT::EQ) return nullptr;
  Expr* comment = parse_string();
  if (comment == nullptr) return nullptr;
  return build(exp::CommentColumnConstraint, {{key::this_, comment}});
}

Expr* CustomMySQLParser::parse_storage_constraint() {
  if (present(curr_token) && curr_token->token_type != TT::COMMA &&
      curr_token->token_type != TT::R_PAREN) {
    advance_cursor();
  }
  return make(exp::ColumnConstraint, {{key::kind, "STORAGE"}});
}

Expr* CustomMySQLParser::parse_binary_attribute() {
  return make(exp::ColumnConstraint, {{key::kind, "BINARY"}});
}

Expr* CustomMySQLParser::parse_column_attribute(std::string_view attribute) {
  if (attribute == "SRID") parse_number();
  return make(exp::ColumnConstraint, {{key::kind, std::string(attribute)}});
}

Expr* CustomMySQLParser::parse_check_constraint_mysql() {
  if (curr_token->token_type == TT::L_PAREN) {
    int depth = 1;
    advance_cursor();
    if (curr_token->token_type == TT::L_PAREN) {
      ++depth;
      advance_cursor();
    }
    while (present(curr_token) && depth > 0) {
      if (curr_token->token_type == TT::L_PAREN) ++depth;
      if (curr_token->token_type == TT::R_PAREN) --depth;
      if (depth > 0) advance_cursor();
    }
    match_token(TT::R_PAREN);
  }
  return make(exp::ColumnConstraint, {{key::kind, "CHECK"}});
}

}  // namespace ostrel::lineage::parser::dialects
