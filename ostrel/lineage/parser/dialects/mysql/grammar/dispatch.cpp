// Statement dispatch by leading word: client commands, account, replication and maintenance
// statements held as text, DROP with MySQL's extensions, and a trailing INTO on queries.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/lineage/parser/dialects/mysql/grammar/parser.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

using Handler = Expr* (CustomMySQLParser::*)();

// What a statement's leading word leads to.
enum class Lead {
  kReader,  // a statement reader of the grammar (`reader`)
  kText,    // held as text
  kSet,     // SET: text for accounts and transactions, else sqlkit's SET
  kTable,   // TABLE t
  kDrop,    // DROP with MySQL's extensions
  kCreate,  // CREATE: servers, events and accounts here, the rest through sqlkit
  kAlter,   // ALTER: events and accounts here, the rest through sqlkit
  kShow,    // SHOW CREATE ... and SHOW COUNT(*) as text
};

struct LeadingWord {
  Lead lead;
  Handler reader = nullptr;
};

// Statements that carry no lineage are held as text. Account statements among them carry
// passwords: held as text, they never reach a diagnostic.
const std::unordered_map<std::string_view, LeadingWord>& leading_words() {
  static const std::unordered_map<std::string_view, LeadingWord> kWords = [] {
    std::unordered_map<std::string_view, LeadingWord> words = {
        {"DELIMITER", {Lead::kReader, &CustomMySQLParser::parse_delimiter}},
        {"EXIT", {Lead::kReader, &CustomMySQLParser::parse_exit_or_quit}},
        {"QUIT", {Lead::kReader, &CustomMySQLParser::parse_exit_or_quit}},
        {"CALL", {Lead::kReader, &CustomMySQLParser::parse_call}},
        {"PREPARE", {Lead::kReader, &CustomMySQLParser::parse_prepare}},
        {"EXECUTE", {Lead::kReader, &CustomMySQLParser::parse_execute_mysql}},
        {"DEALLOCATE", {Lead::kReader, &CustomMySQLParser::parse_deallocate_prepare}},
        {"RETURN", {Lead::kReader, &CustomMySQLParser::parse_return_stmt}},
        {"FETCH", {Lead::kReader, &CustomMySQLParser::parse_fetch_cursor}},
        {"KILL", {Lead::kReader, &CustomMySQLParser::parse_kill}},
        {"GET", {Lead::kReader, &CustomMySQLParser::parse_get_diagnostics}},
        {"LOAD", {Lead::kReader, &CustomMySQLParser::parse_load_mysql}},
        {"RENAME", {Lead::kReader, &CustomMySQLParser::parse_rename_mysql}},
        {"REPLACE", {Lead::kReader, &CustomMySQLParser::parse_replace}},
        {"SET", {Lead::kSet}},
        {"TABLE", {Lead::kTable}},
        {"DROP", {Lead::kDrop}},
        {"CREATE", {Lead::kCreate}},
        {"ALTER", {Lead::kAlter}},
        {"SHOW", {Lead::kShow}},
    };
    for (std::string_view word :
         {"HANDLER", "LOCK",    "UNLOCK", "FLUSH",    "RESET",   "HELP",     "CACHE",
          "XA",      "CHANGE",  "STOP",   "START",    "GRANT",   "REVOKE",   "IF",
          "LOOP",    "WHILE",   "REPEAT", "LEAVE",    "ITERATE", "SIGNAL",   "RESIGNAL",
          "FOR",     "ANALYZE", "CHECK",  "OPTIMIZE", "REPAIR",  "CHECKSUM", "TRUNCATE"}) {
      words.emplace(word, LeadingWord{Lead::kText});
    }
    return words;
  }();
  return kWords;
}

using Words = std::unordered_set<std::string_view>;

const Words kTextSet = {"ROLE", "DEFAULT", "RESOURCE", "PASSWORD", "TRANSACTION"};
const Words kTextCreate = {"TABLESPACE", "USER", "ROLE", "RESOURCE", "SPATIAL", "LOGFILE", "UNDO"};
const Words kTextAlter = {"USER",    "ROLE",      "SERVER",   "TABLESPACE", "RESOURCE",
                          "LOGFILE", "PROCEDURE", "FUNCTION", "INSTANCE"};
const Words kTextShow = {"CREATE", "COUNT", "COUNT(*)", "SPATIAL"};

// Token types whose text is never one of the leading words: most statements start with one.
bool never_leads(TT type) {
  switch (type) {
    case TT::SELECT:
    case TT::INSERT:
    case TT::UPDATE:
    case TT::DELETE:
    case TT::WITH:
    case TT::L_PAREN:
    case TT::VALUES:
    case TT::NUMBER:
      return true;
    default:
      return false;
  }
}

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
  while (present(curr_token)) advance_cursor();
}

const sqlkit::Token* CustomMySQLParser::definer_end() {
  int64_t saved = token_index;
  advance_cursor();
  skip_definer();
  const sqlkit::Token* after = curr_token;
  retreat_to(saved);
  return after;
}

Expr* CustomMySQLParser::parse_statement() {
  if (!present(curr_token) || never_leads(curr_token->token_type)) return library_statement();
  sqlkit::UpperKey upper_text(curr_token->text);
  std::string_view token_text = upper_text.view();
  // A multi-word keyword token (DEALLOCATE PREPARE, LOCK TABLES) leads by its first word.
  std::string_view first_word = token_text.substr(0, token_text.find(' '));
  auto found = leading_words().find(first_word);
  if (found == leading_words().end()) return library_statement();
  const LeadingWord& leading = found->second;
  // The other rules compare the whole token.
  if (leading.lead != Lead::kReader && leading.lead != Lead::kText && first_word != token_text) {
    return library_statement();
  }

  if (leading.lead == Lead::kReader) return (this->*leading.reader)();
  if (first_word == "GRANT" || first_word == "REVOKE") check_privilege_statement(first_word);
  if (leading.lead == Lead::kText) return parse_generic_ddl({});
  sqlkit::UpperKey next_key(next_token->text);
  std::string_view next_text = next_key.view();
  switch (leading.lead) {
    case Lead::kReader:
    case Lead::kText:
      break;
    case Lead::kSet:
      if (kTextSet.contains(next_text)) return parse_generic_ddl({});
      break;
    case Lead::kTable:
      return parse_table_statement();
    case Lead::kDrop:
      return parse_drop_mysql();
    case Lead::kCreate:
      if (next_text == "TABLE:") return parse_as_command(curr_token);
      if (next_text == "SERVER") return parse_create_server();
      // DEFINER = user may stand before EVENT as before a routine or trigger.
      if (next_text == "EVENT" || (next_text == "DEFINER" && is_word(definer_end(), "EVENT"))) {
        return parse_create_event();
      }
      if (kTextCreate.contains(next_text)) return parse_generic_ddl({});
      // CREATE OR REPLACE: accounts and the like are text; views, routines and triggers are
      // parsed like their plain CREATE.
      if (next_text == "OR" && token_index + 3 < tokens_size &&
          kTextCreate.contains(
              sqlkit::UpperKey(token_list[static_cast<size_t>(token_index + 3)].text).view())) {
        return parse_generic_ddl({});
      }
      break;
    case Lead::kAlter:
      if (next_text == "EVENT") return parse_alter_event();
      if (kTextAlter.contains(next_text)) return parse_generic_ddl({});
      break;
    case Lead::kShow:
      if (kTextShow.contains(next_text)) return parse_generic_ddl({});
      break;
  }
  return library_statement();
}

Expr* CustomMySQLParser::library_statement() {
  Expr* statement = MySQLParser::parse_statement();
  if (is_query(statement)) {
    if (Expr* into = parse_into_clause()) statement->set(key::into, into);
  }
  return statement;
}

void CustomMySQLParser::check_privilege_statement(std::string_view keyword) {
  // Kept as text, a GRANT or REVOKE is still read far enough to tell a statement the server would
  // refuse: something granted right after the keyword, and the grantees' TO or FROM.
  const std::string_view grantees = keyword == "GRANT" ? "TO" : "FROM";
  const sqlkit::Token* after = next_token;
  const bool grants_something =
      present(after) && after->token_type != TT::SEMICOLON && after->token_type != TT::COMMA;
  bool names_grantees = false;
  for (int64_t at = token_index + 1; at < tokens_size; ++at) {
    const sqlkit::Token& token = token_list[static_cast<std::size_t>(at)];
    if (token.token_type == TT::SEMICOLON) break;
    if (upper(token.text) == grantees) names_grantees = true;
  }
  if (!grants_something || !names_grantees) {
    raise_error("Invalid " + std::string(keyword) + " statement", curr_token);
  }
}

Expr* CustomMySQLParser::parse_generic_ddl(std::string_view prefix) {
  const sqlkit::Token* first = present(curr_token) ? curr_token : nullptr;
  const sqlkit::Token* last = nullptr;
  while (present(curr_token)) {
    if (curr_token->token_type == TT::SEMICOLON) {
      advance_cursor();
      break;
    }
    last = curr_token;
    advance_cursor();
  }
  std::string text(prefix);
  if (first != nullptr && last != nullptr) {
    if (!text.empty()) text += ' ';
    text += source_text(first, last);
  }
  return ddl_statement(text);
}

Expr* CustomMySQLParser::parse_exit_or_quit() {
  advance_cursor();
  return ddl_statement("EXIT");
}

Expr* CustomMySQLParser::parse_delimiter() {
  int line = curr_token->line;
  advance_cursor();
  // The new delimiter (the rest of the line, // or $$ as several tokens) is the preprocessing's
  // business; here it is only passed over.
  while (present(curr_token) && curr_token->line == line) advance_cursor();
  return make(exp::Semicolon);
}

Expr* CustomMySQLParser::parse_drop_mysql() {
  const sqlkit::Token* drop = curr_token;
  match_text_seq("DROP");
  bool exists = parse_exists();

  if (match_text_seq("CHECK")) {
    Expr* name = parse_var(true);
    return build(exp::Drop, {{key::this_, name}, {key::kind, "CHECK"}, {key::exists, exists}});
  }
  if (match_text_seq("SPATIAL")) {
    match_text_seq("REFERENCE");
    match_text_seq("SYSTEM");
    Expr* srid = parse_primary();
    return build(
        exp::Drop,
        {{key::this_, srid}, {key::kind, "SPATIAL REFERENCE SYSTEM"}, {key::exists, exists}});
  }
  static const Words kTextDrops = {"USER", "ROLE", "RESOURCE", "UNDO", "TABLESPACE", "LOGFILE"};
  if (kTextDrops.contains(word(curr_token))) {
    // The whole statement, from DROP on.
    retreat_to(drop - token_list.data());
    return parse_generic_ddl({});
  }
  // The library falls back to a command from its previous token: DROP itself.
  prev_token = drop;
  return parse_drop(exists);
}

}  // namespace ostrel::lineage::parser::dialects
