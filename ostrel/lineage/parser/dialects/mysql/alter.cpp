// ALTER with several actions and table options (MySQL allows both, with or without commas),
// and the MySQL column constraints STORAGE, COLUMN_FORMAT, COMMENT and CHECK.
#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"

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

Expr* CustomMySQLParser::_parse_alter() {
  const sqlkit::Token* start = _prev;
  const sqlkit::Token* alter_token = _match_set(tables_->alterables) ? _prev : nullptr;
  if (alter_token == nullptr) return _parse_as_command(start);

  bool exists = _parse_exists();
  bool only = _match_text_seq("ONLY");
  Expr* this_ = _parse_table(true, false, nullptr, false, false, tables_->alter_table_partitions);
  bool check = _match_text_seq({"WITH", "CHECK"});
  Expr* cluster = _match(TT::ON) ? _parse_on_property() : nullptr;

  Exprs actions;
  Exprs options;
  while (true) {
    _match(TT::COMMA);
    // A last single token is no action (ALTER TABLE t FORCE).
    if (!present(_next)) break;
    _advance();
    auto parser = tables_->alter_parsers.find(sqlkit::UpperKey(_prev->text).view());
    if (parser == tables_->alter_parsers.end()) {
      // Given back, so that the options after the actions (ALGORITHM=INPLACE, LOCK=NONE) and
      // NOT VALID are read as such.
      _retreat(_index - 1);
      break;
    }
    for (Expr* item : parser->second(*this).nodes()) {
      (is_table_option(item) ? options : actions).push_back(item);
    }
  }
  if (actions.empty() && options.empty()) return _parse_as_command(start);
  // The ALTER lineage applies the table options it finds among the actions.
  if (actions.empty()) actions = options;

  bool not_valid = _match_text_seq({"NOT", "VALID"});
  do {
    for (Expr* property : _parse_property().nodes()) options.push_back(property);
  } while (_match(TT::COMMA));
  bool cascade = dialect().alter_table_supports_cascade && _match_text_seq("CASCADE");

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

Expr* CustomMySQLParser::_consume_table_option() {
  if (present(_curr)) _advance();
  return nullptr;
}

Expr* CustomMySQLParser::_parse_comment_constraint_or_skip() {
  // COMMENT = 'x' is the table option, which the ALTER loop reads once the keyword is given back.
  if (_curr->token_type == TT::EQ) return nullptr;
  Expr* comment = _parse_string();
  if (comment == nullptr) return nullptr;
  return build(exp::CommentColumnConstraint, {{key::this_, comment}});
}

Expr* CustomMySQLParser::_parse_storage_constraint() {
  if (present(_curr) && _curr->token_type != TT::COMMA && _curr->token_type != TT::R_PAREN) {
    _advance();
  }
  return make(exp::ColumnConstraint, {{key::kind, "STORAGE"}});
}

Expr* CustomMySQLParser::_parse_check_constraint_mysql() {
  if (_curr->token_type == TT::L_PAREN) {
    int depth = 1;
    _advance();
    if (_curr->token_type == TT::L_PAREN) {
      ++depth;
      _advance();
    }
    while (present(_curr) && depth > 0) {
      if (_curr->token_type == TT::L_PAREN) ++depth;
      if (_curr->token_type == TT::R_PAREN) --depth;
      if (depth > 0) _advance();
    }
    _match(TT::R_PAREN);
  }
  return make(exp::ColumnConstraint, {{key::kind, "CHECK"}});
}

}  // namespace ostrel::lineage::parser::dialects
