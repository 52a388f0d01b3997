// Statement dispatch by leading word: client commands, account, replication and maintenance
// statements held as text, DROP with MySQL's extensions, and a trailing INTO on queries.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

using Handler = Expr* (CustomMySQLParser::*)();

// A leading word and its statement reader; a null reader holds the statement as text.
struct LeadingWord {
  std::string_view word;
  Handler handler;
};

constexpr std::array<LeadingWord, 25> kLeadingWords = {{
    {"DELIMITER", &CustomMySQLParser::_parse_delimiter},
    {"EXIT", &CustomMySQLParser::_parse_exit_or_quit},
    {"QUIT", &CustomMySQLParser::_parse_exit_or_quit},
    {"CALL", &CustomMySQLParser::_parse_call},
    {"PREPARE", &CustomMySQLParser::_parse_prepare},
    {"EXECUTE", &CustomMySQLParser::_parse_execute_mysql},
    {"DEALLOCATE", &CustomMySQLParser::_parse_deallocate_prepare},
    {"RETURN", &CustomMySQLParser::_parse_return_stmt},
    {"FETCH", &CustomMySQLParser::_parse_fetch_cursor},
    {"KILL", &CustomMySQLParser::_parse_kill},
    {"GET", &CustomMySQLParser::_parse_get_diagnostics},
    {"LOAD", &CustomMySQLParser::_parse_load_mysql},
    {"HANDLER", nullptr},
    {"RENAME", &CustomMySQLParser::_parse_rename_mysql},
    {"LOCK", nullptr},
    {"UNLOCK", nullptr},
    {"REPLACE", &CustomMySQLParser::_parse_replace},
    {"FLUSH", nullptr},
    {"RESET", nullptr},
    {"HELP", nullptr},
    {"CACHE", nullptr},
    {"XA", nullptr},
    {"CHANGE", nullptr},
    {"STOP", nullptr},
    {"START", nullptr},
}};

// The word itself, or a multi-word keyword token that begins with it (DEALLOCATE PREPARE).
bool opens_with(std::string_view text, std::string_view word) {
  return text == word ||
         (text.size() > word.size() && text.starts_with(word) && text[word.size()] == ' ');
}

using Words = std::unordered_set<std::string_view>;

// Statements that carry no lineage, held as text. Account statements among them carry
// passwords: held as text, they never reach a diagnostic.
const Words kTextSet = {"ROLE", "DEFAULT", "RESOURCE", "PASSWORD", "TRANSACTION"};
const Words kTextStatements = {"GRANT", "REVOKE",   "IF",     "LOOP",     "WHILE",   "REPEAT",
                               "LEAVE", "ITERATE",  "SIGNAL", "RESIGNAL", "FOR",     "ANALYZE",
                               "CHECK", "OPTIMIZE", "REPAIR", "CHECKSUM", "TRUNCATE"};
const Words kTextCreate = {"TABLESPACE", "USER", "ROLE", "RESOURCE", "SPATIAL", "LOGFILE", "UNDO"};
const Words kTextAlter = {"USER",    "ROLE",      "SERVER",   "TABLESPACE", "RESOURCE",
                          "LOGFILE", "PROCEDURE", "FUNCTION", "INSTANCE"};
const Words kTextShow = {"CREATE", "COUNT", "COUNT(*)", "SPATIAL"};

bool is_query(const Expr* node) {
  return node != nullptr &&
         node->is({exp::Select, exp::Subquery, exp::Union, exp::Except, exp::Intersect});
}

}  // namespace

std::string CustomMySQLParser::word(const sqlkit::Token* token) {
  return token != nullptr && present(token) ? upper(token->text) : std::string();
}

Expr* CustomMySQLParser::ddl_statement(std::string_view text) {
  return make(mysql_nodes().DdlStatement, {{key::this_, text}});
}

void CustomMySQLParser::skip_statement() {
  while (present(_curr)) _advance();
}

const sqlkit::Token* CustomMySQLParser::definer_end() {
  int64_t saved = _index;
  _advance();
  skip_definer();
  const sqlkit::Token* after = _curr;
  _retreat(saved);
  return after;
}

Expr* CustomMySQLParser::_parse_statement() {
  if (!present(_curr)) return MySQLParser::_parse_statement();
  std::string token_text = word(_curr);

  for (const LeadingWord& leading : kLeadingWords) {
    if (!opens_with(token_text, leading.word)) continue;
    if (leading.handler == nullptr) return _parse_generic_ddl({});
    return (this->*leading.handler)();
  }

  std::string next_text = word(_next);
  if (token_text == "SET" && kTextSet.contains(next_text)) return _parse_generic_ddl({});
  if (token_text == "TABLE") return _parse_table_statement();
  if (token_text == "DROP") return _parse_drop_mysql();
  if (kTextStatements.contains(token_text)) return _parse_generic_ddl({});
  if (token_text == "CREATE") {
    if (next_text == "TABLE:") return _parse_as_command(_curr);
    // DEFINER = user may stand before EVENT as before a routine or trigger.
    if (next_text == "DEFINER") next_text = word(definer_end());
    if (next_text == "SERVER") return _parse_create_server();
    if (next_text == "EVENT") return _parse_create_event();
    if (kTextCreate.contains(next_text)) return _parse_generic_ddl({});
    // CREATE OR REPLACE: accounts and the like are text; views, routines and triggers are
    // parsed like their plain CREATE.
    if (next_text == "OR" && _index + 3 < _tokens_size &&
        kTextCreate.contains(word(&_tokens[static_cast<size_t>(_index + 3)]))) {
      return _parse_generic_ddl({});
    }
  }
  if (token_text == "ALTER") {
    if (next_text == "EVENT") return _parse_alter_event();
    if (kTextAlter.contains(next_text)) return _parse_generic_ddl({});
  }
  if (token_text == "SHOW" && kTextShow.contains(next_text)) return _parse_generic_ddl({});

  Expr* statement = MySQLParser::_parse_statement();
  if (is_query(statement)) {
    if (Expr* into = _parse_into()) statement->set(key::into, into);
  }
  return statement;
}

Expr* CustomMySQLParser::_parse_generic_ddl(std::string_view prefix) {
  const sqlkit::Token* first = present(_curr) ? _curr : nullptr;
  const sqlkit::Token* last = nullptr;
  while (present(_curr)) {
    if (_curr->token_type == TT::SEMICOLON) {
      _advance();
      break;
    }
    last = _curr;
    _advance();
  }
  std::string text(prefix);
  if (first != nullptr && last != nullptr) {
    if (!text.empty()) text += ' ';
    text += source_text(first, last);
  }
  return ddl_statement(text);
}

Expr* CustomMySQLParser::_parse_exit_or_quit() {
  _advance();
  return ddl_statement("EXIT");
}

Expr* CustomMySQLParser::_parse_delimiter() {
  int line = _curr->line;
  _advance();
  // The new delimiter (the rest of the line, // or $$ as several tokens) is the preprocessing's
  // business; here it is only passed over.
  while (present(_curr) && _curr->line == line) _advance();
  return make(exp::Semicolon);
}

Expr* CustomMySQLParser::_parse_drop_mysql() {
  const sqlkit::Token* drop = _curr;
  _match_text_seq("DROP");
  bool exists = _parse_exists();

  if (_match_text_seq("CHECK")) {
    Expr* name = _parse_var(true);
    return build(exp::Drop, {{key::this_, name}, {key::kind, "CHECK"}, {key::exists, exists}});
  }
  if (_match_text_seq("SPATIAL")) {
    _match_text_seq("REFERENCE");
    _match_text_seq("SYSTEM");
    Expr* srid = _parse_primary();
    return build(
        exp::Drop,
        {{key::this_, srid}, {key::kind, "SPATIAL REFERENCE SYSTEM"}, {key::exists, exists}});
  }
  static const Words kTextDrops = {"USER", "ROLE", "RESOURCE", "UNDO", "TABLESPACE", "LOGFILE"};
  if (kTextDrops.contains(word(_curr))) {
    // The whole statement, from DROP on.
    _retreat(drop - _tokens.data());
    return _parse_generic_ddl({});
  }
  // The library falls back to a command from its previous token: DROP itself.
  _prev = drop;
  return _parse_drop(exists);
}

}  // namespace ostrel::lineage::parser::dialects
