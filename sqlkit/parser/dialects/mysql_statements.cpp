// MySQL's SHOW statements, SET CHARACTER SET / NAMES and its expression-level overrides.
#include <cctype>

#include "sqlkit/parser/dialects/mysql.hpp"

namespace sqlkit {
namespace {

using TT = TokenType;

// Keeps "not stated" apart from false: an absent optional becomes an empty Value instead of a
// false flag.
Value optional_flag(std::optional<bool> value) { return value ? Value(*value) : Value(); }

// The reference's SAFE_IDENTIFIER_RE: a letter or underscore, then word characters.
bool is_safe_identifier(std::string_view name) {
  // Bytes from 0x80 up count as letters, so UTF-8 names pass. The parameter is unsigned because
  // std::isalpha is undefined for negative char values.
  auto word_start = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
  if (name.empty() || !word_start(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (!word_start(u) && !std::isdigit(u)) return false;
  }
  return true;
}

}  // namespace

// Reads the clauses in one fixed order, each optional, and this_ decides what some of them mean.
// FOR is tested several times with different second words, so a failed match must leave FOR unread
// for the next test.
Expr* MySQLParser::parse_show_mysql(std::string_view this_, bool target,
                                    std::string_view target_keyword, std::optional<bool> full,
                                    std::optional<bool> global_) {
  bool json = match_text_seq("JSON");

  Expr* target_id = nullptr;
  if (target) {
    if (!target_keyword.empty()) match_text_seq(target_keyword);
    target_id = parse_id_var();
  }

  // IN may introduce a log name or a database. If no string follows, as in SHOW COLUMNS FROM t IN
  // db, the parser steps back so that the database branch below can match IN again.
  int64_t index = token_index;
  Expr* log = nullptr;
  if (match_text_seq("IN")) {
    log = parse_string();
    if (log == nullptr) retreat_to(index);
  }

  Expr* position = nullptr;
  Expr* db = nullptr;
  // For the two event statements FROM gives a numeric position: BINLOG EVENTS IN 'log.1' FROM 4
  // yields log 'log.1' and position 4. Elsewhere FROM or IN names the database.
  if (this_ == "BINLOG EVENTS" || this_ == "RELAYLOG EVENTS") {
    if (match_text_seq("FROM")) position = parse_number();
  } else if (match_token(TT::FROM) || match_text_seq("IN")) {
    db = parse_id_var();
  } else if (match_token(TT::DOT)) {
    // In foo.bar the first name was taken as the target, so it turns out to be the database: SHOW
    // INDEX FROM foo.bar ends with db foo and target bar.
    db = target_id;
    target_id = parse_id_var();
  }

  Expr* channel = match_text_seq({"FOR", "CHANNEL"}) ? parse_id_var() : nullptr;
  Expr* like = match_text_seq("LIKE") ? parse_string() : nullptr;
  Expr* where = parse_where();

  Exprs types;
  Expr* query = nullptr;
  Expr* offset = nullptr;
  Expr* limit = nullptr;
  if (this_ == "PROFILE") {
    types = parse_csv([&] { return parse_var_from_options(profile_types()); });
    if (match_text_seq({"FOR", "QUERY"})) query = parse_number();
    if (match_text_seq("OFFSET")) offset = parse_number();
    if (match_text_seq("LIMIT")) limit = parse_number();
  } else {
    // The tie order must match the pair returned by parse_oldstyle_limit, offset first; both are
    // Expr*, so swapping them would still compile.
    std::tie(offset, limit) = parse_oldstyle_limit();
  }

  // MUTEX sets true, STATUS sets false, and with neither the flag stays absent from the Show node.
  std::optional<bool> mutex;
  if (match_text_seq("MUTEX")) mutex = true;
  if (match_text_seq("STATUS")) mutex = false;

  Expr* for_table = match_text_seq({"FOR", "TABLE"}) ? parse_id_var() : nullptr;
  Expr* for_group = match_text_seq({"FOR", "GROUP"}) ? parse_string() : nullptr;
  Expr* for_user = match_text_seq({"FOR", "USER"}) ? parse_string() : nullptr;
  Expr* for_role = match_text_seq({"FOR", "ROLE"}) ? parse_string() : nullptr;
  Expr* into_outfile = match_text_seq({"INTO", "OUTFILE"}) ? parse_string() : nullptr;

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

std::pair<Expr*, Expr*> MySQLParser::parse_oldstyle_limit() {
  Expr* limit = nullptr;
  Expr* offset = nullptr;
  if (match_text_seq("LIMIT")) {
    Exprs parts = parse_csv([&] { return parse_number(); });
    if (parts.size() == 1) {
      limit = parts[0];
    } else if (parts.size() == 2) {
      // With two numbers the offset comes first: LIMIT 2, 5 gives offset 2 and limit 5. A single
      // number is the limit and leaves offset null.
      limit = parts[1];
      offset = parts[0];
    }
  }
  return {offset, limit};
}

Expr* MySQLParser::parse_set_item_charset(std::string_view kind) {
  Expr* this_ = parse_string();
  // A quoted name stays a string literal, while a bare word such as DEFAULT becomes a Var.
  if (this_ == nullptr) this_ = parse_unquoted_field();
  return build(exp::SetItem, {{key::this_, this_}, {key::kind, kind}});
}

Expr* MySQLParser::parse_set_item_names() {
  Expr* charset = parse_string();
  if (charset == nullptr) charset = parse_unquoted_field();
  Expr* collate = nullptr;
  if (match_text_seq("COLLATE")) {
    collate = parse_string();
    if (collate == nullptr) collate = parse_unquoted_field();
  }
  return build(exp::SetItem,
               {{key::this_, charset}, {key::collate, collate}, {key::kind, "NAMES"}});
}

// Quoting stays where a charset name needs it (custom charsets may hold spaces); a plain name
// becomes a Var so that it renders bare.
Expr* MySQLParser::parse_charset_name() {
  Expr* identifier = parse_identifier();
  if (identifier != nullptr) {
    std::string_view name = identifier->name();
    return is_safe_identifier(name) ? var(name) : identifier;
  }
  // BINARY is a keyword token and not a plain word, so parse_var has to be told to accept it as a
  // charset name.
  static const TokenSet tokens{TT::BINARY};
  return parse_var(false, &tokens);
}

// BINARY x casts like a function without parentheses, anywhere an expression may stand.
Expr* MySQLParser::parse_type(bool parse_interval, bool fallback_to_identifier) {
  // Only peeks, because parse_types must read BINARY itself as the type. The operand is then read
  // with parse_column, so BINARY x becomes Cast(x, BINARY) and operators after x stay outside the
  // cast.
  if (match_token(TT::BINARY, false)) {
    Expr* data_type = parse_types(true, false, false);
    if (data_type != nullptr && data_type->cls() == exp::DataType) {
      return build(exp::Cast, {{key::this_, parse_column()}, {key::to, data_type}});
    }
  }
  return Parser::parse_type(parse_interval, fallback_to_identifier);
}

}  // namespace sqlkit
