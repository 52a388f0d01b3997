// MySQL's SHOW statements, SET CHARACTER SET / NAMES and its expression-level overrides.
#include <cctype>

#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

Value optional_flag(std::optional<bool> value) { return value ? Value(*value) : Value(); }

// The reference's SAFE_IDENTIFIER_RE: a letter or underscore, then word characters.
bool is_safe_identifier(std::string_view name) {
  auto word_start = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
  if (name.empty() || !word_start(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (!word_start(u) && !std::isdigit(u)) return false;
  }
  return true;
}

}  // namespace

Expr* MySQLParser::_parse_show_mysql(std::string_view this_, bool target,
                                     std::string_view target_keyword, std::optional<bool> full,
                                     std::optional<bool> global_) {
  bool json = _match_text_seq("JSON");

  Expr* target_id = nullptr;
  if (target) {
    if (!target_keyword.empty()) _match_text_seq(target_keyword);
    target_id = _parse_id_var();
  }

  int64_t index = _index;
  Expr* log = nullptr;
  if (_match_text_seq("IN")) {
    log = _parse_string();
    if (log == nullptr) _retreat(index);
  }

  Expr* position = nullptr;
  Expr* db = nullptr;
  if (this_ == "BINLOG EVENTS" || this_ == "RELAYLOG EVENTS") {
    if (_match_text_seq("FROM")) position = _parse_number();
  } else if (_match(TT::FROM) || _match_text_seq("IN")) {
    db = _parse_id_var();
  } else if (_match(TT::DOT)) {
    db = target_id;
    target_id = _parse_id_var();
  }

  Expr* channel = _match_text_seq({"FOR", "CHANNEL"}) ? _parse_id_var() : nullptr;
  Expr* like = _match_text_seq("LIKE") ? _parse_string() : nullptr;
  Expr* where = _parse_where();

  Exprs types;
  Expr* query = nullptr;
  Expr* offset = nullptr;
  Expr* limit = nullptr;
  if (this_ == "PROFILE") {
    types = _parse_csv([&] { return _parse_var_from_options(profile_types()); });
    if (_match_text_seq({"FOR", "QUERY"})) query = _parse_number();
    if (_match_text_seq("OFFSET")) offset = _parse_number();
    if (_match_text_seq("LIMIT")) limit = _parse_number();
  } else {
    std::tie(offset, limit) = _parse_oldstyle_limit();
  }

  std::optional<bool> mutex;
  if (_match_text_seq("MUTEX")) mutex = true;
  if (_match_text_seq("STATUS")) mutex = false;

  Expr* for_table = _match_text_seq({"FOR", "TABLE"}) ? _parse_id_var() : nullptr;
  Expr* for_group = _match_text_seq({"FOR", "GROUP"}) ? _parse_string() : nullptr;
  Expr* for_user = _match_text_seq({"FOR", "USER"}) ? _parse_string() : nullptr;
  Expr* for_role = _match_text_seq({"FOR", "ROLE"}) ? _parse_string() : nullptr;
  Expr* into_outfile = _match_text_seq({"INTO", "OUTFILE"}) ? _parse_string() : nullptr;

  return build(exp::Show, {{key::this_, this_},
                           {key::target, target_id},
                           {key::full, optional_flag(full)},
                           {key::log, log},
                           {key::position, position},
                           {key::db, db},
                           {key::channel, channel},
                           {key::like, like},
                           {key::where, where},
                           {key::types, types},
                           {key::query, query},
                           {key::offset, offset},
                           {key::limit, limit},
                           {key::mutex, optional_flag(mutex)},
                           {key::for_table, for_table},
                           {key::for_group, for_group},
                           {key::for_user, for_user},
                           {key::for_role, for_role},
                           {key::into_outfile, into_outfile},
                           {key::json, Value(json)},
                           {key::global_, optional_flag(global_)}});
}

std::pair<Expr*, Expr*> MySQLParser::_parse_oldstyle_limit() {
  Expr* limit = nullptr;
  Expr* offset = nullptr;
  if (_match_text_seq("LIMIT")) {
    Exprs parts = _parse_csv([&] { return _parse_number(); });
    if (parts.size() == 1) {
      limit = parts[0];
    } else if (parts.size() == 2) {
      limit = parts[1];
      offset = parts[0];
    }
  }
  return {offset, limit};
}

Expr* MySQLParser::_parse_set_item_charset(std::string_view kind) {
  Expr* this_ = _parse_string();
  if (this_ == nullptr) this_ = _parse_unquoted_field();
  return build(exp::SetItem, {{key::this_, this_}, {key::kind, kind}});
}

Expr* MySQLParser::_parse_set_item_names() {
  Expr* charset = _parse_string();
  if (charset == nullptr) charset = _parse_unquoted_field();
  Expr* collate = nullptr;
  if (_match_text_seq("COLLATE")) {
    collate = _parse_string();
    if (collate == nullptr) collate = _parse_unquoted_field();
  }
  return build(exp::SetItem,
               {{key::this_, charset}, {key::collate, collate}, {key::kind, "NAMES"}});
}

// Quoting stays where a charset name needs it (custom charsets may hold spaces); a plain name
// becomes a Var so that it renders bare.
Expr* MySQLParser::_parse_charset_name() {
  Expr* identifier = _parse_identifier();
  if (identifier != nullptr) {
    std::string_view name = identifier->name();
    return is_safe_identifier(name) ? var(name) : identifier;
  }
  static const TokenSet tokens{TT::BINARY};
  return _parse_var(false, &tokens);
}

// BINARY x casts like a function without parentheses, anywhere an expression may stand.
Expr* MySQLParser::_parse_type(bool parse_interval, bool fallback_to_identifier) {
  if (_match(TT::BINARY, false)) {
    Expr* data_type = _parse_types(true, false, false);
    if (data_type != nullptr && data_type->cls() == exp::DataType) {
      return build(exp::Cast, {{key::this_, _parse_column()}, {key::to, data_type}});
    }
  }
  return Parser::_parse_type(parse_interval, fallback_to_identifier);
}

}  // namespace sqlkit
