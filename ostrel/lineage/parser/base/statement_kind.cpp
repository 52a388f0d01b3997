#include "ostrel/lineage/parser/base/statement_kind.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace ostrel::lineage::parser {
namespace {

// The kind is named within the first words (CREATE OR REPLACE TEMPORARY ... TABLE), the
// grantees of GRANT ... TO within a few more.
constexpr std::size_t kWordsRead = 64;

// Commands the grammars keep as generic commands on purpose.
constexpr std::array<std::string_view, 35> kKeptOnPurpose = {
    "CLOSE", "FETCH",  "DISCARD", "DEALLOCATE", "LISTEN",  "UNLISTEN", "NOTIFY",
    "SET",   "RESET",  "SHOW",    "RENAME",     "EXECUTE", "COMMENT",  "LOAD",
    "CALL",  "DO",     "REINDEX", "PREPARE",    "DECLARE", "REFRESH",  "OPEN",
    "MOVE",  "ASSERT", "VACUUM",  "IF",         "ELSIF",   "ELSE",     "LOOP",
    "WHILE", "FOR",    "RETURN",  "RAISE",      "EXIT",    "CONTINUE", "PERFORM"};

// Statements that only grant, remove, audit, hand objects over, move data out, run or tune: none
// writes or defines a table, view, column, routine or variable.
constexpr std::array<std::string_view, 57> kQuietOpeners = {
    "GRANT",    "REVOKE",    "DENY",     "DROP",      "PURGE",       "USE",        "COMMIT",
    "ROLLBACK", "SAVEPOINT", "RELEASE",  "LOCK",      "UNLOCK",      "FLUSH",      "KILL",
    "OPTIMIZE", "CHECK",     "CHECKSUM", "REPAIR",    "ANALYZE",     "ANALYSE",    "DESCRIBE",
    "DESC",     "HELP",      "INSTALL",  "UNINSTALL", "BACKUP",      "RESTORE",    "DBCC",
    "PRINT",    "RAISERROR", "THROW",    "WAITFOR",   "RECONFIGURE", "CHECKPOINT", "SECURITY",
    "CLUSTER",  "ABORT",     "END",      "START",     "STOP",        "XA",         "SYSTEM",
    "DETACH",   "SETUSER",   "REVERT",   "SHUTDOWN",  "UNLOAD",      "AUDIT",      "NOAUDIT",
    "EXCHANGE", "MSCK",      "ATTACH",   "UNDROP",    "EXISTS",      "REASSIGN"};

// Object kinds a CREATE, ALTER or REPLACE may define that hold lineage; a TYPE may have
// member routines.
constexpr std::array<std::string_view, 14> kDefiningKinds = {
    "TABLE", "VIEW", "FUNCTION",   "PROCEDURE", "PROC",    "TRIGGER",   "PACKAGE",
    "EVENT", "RULE", "DICTIONARY", "MACRO",     "SYNONYM", "AGGREGATE", "TYPE"};

// Object kinds that hold none.
constexpr std::array<std::string_view, 63> kQuietKinds = {
    "INDEX",        "USER",        "ROLE",          "LOGIN",      "SCHEMA",     "DATABASE",
    "SEQUENCE",     "DOMAIN",      "COLLATION",     "CAST",       "CREDENTIAL", "POLICY",
    "PRIVILEGES",   "SERVER",      "EXTENSION",     "LANGUAGE",   "OPERATOR",   "TABLESPACE",
    "STATISTICS",   "PUBLICATION", "SUBSCRIPTION",  "CATALOG",    "KEY",        "CERTIFICATE",
    "ASSEMBLY",     "ENDPOINT",    "AUTHORIZATION", "MAPPING",    "GROUP",      "PROFILE",
    "RESOURCE",     "WAREHOUSE",   "STAGE",         "CONVERSION", "SEARCH",     "ACCESS",
    "SECRET",       "CONNECTION",  "DIRECTORY",     "LIBRARY",    "CONTEXT",    "PARTITION",
    "FULLTEXT",     "INSTANCE",    "SYSTEM",        "SESSION",    "QUOTA",      "SETTINGS",
    "ROW",          "MASKING",     "NAMED",         "OUTLINE",    "PLUGGABLE",  "DISKGROUP",
    "AVAILABILITY", "BROKER",      "MESSAGE",       "CONTRACT",   "QUEUE",      "SERVICE",
    "ROUTE",        "AUDIT",       "DATASHARE"};

// Words after EXPLAIN that open the statement it explains.
constexpr std::array<std::string_view, 12> kExplainedOpeners = {
    "SELECT", "WITH",  "INSERT", "UPDATE", "DELETE",  "MERGE",
    "CREATE", "ALTER", "VALUES", "TABLE",  "REPLACE", "EXECUTE"};

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A comma stays in its word: GRANT, SELECT is no GRANT.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '(' ||
         c == ')' || c == ';' || c == '=';
}

// Skips white space and comments from `at`.
std::size_t skip_blank(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    if (is_separator(text[at]) && text[at] != '(' && text[at] != '=') {
      ++at;
    } else if (text.compare(at, 2, "--") == 0) {
      const std::size_t newline = text.find('\n', at);
      at = newline == std::string_view::npos ? text.size() : newline + 1;
    } else if (text.compare(at, 2, "/*") == 0) {
      const std::size_t close = text.find("*/", at + 2);
      at = close == std::string_view::npos ? text.size() : close + 2;
    } else {
      break;
    }
  }
  return at;
}

// The first words of the statement, upper-case (ASCII), split at blanks and punctuation.
std::vector<std::string> leading_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = skip_blank(text, 0);
  while (at < text.size() && words.size() < kWordsRead) {
    if (is_separator(text[at])) {
      ++at;
      continue;
    }
    std::string word;
    while (at < text.size() && !is_separator(text[at])) {
      const char c = text[at++];
      word.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    words.push_back(std::move(word));
  }
  return words;
}

// What an external object names lives outside the script: a function run elsewhere, a file
// format, a data source.
constexpr std::array<std::string_view, 3> kQuietExternalKinds = {"FUNCTION", "FILE", "DATA"};

// Actions of an ALTER TABLE t that change who owns the table, its triggers, tracking, storage or
// which constraints are checked, or back its files up.
constexpr std::array<std::string_view, 7> kQuietTableActions = {
    "OWNER", "ENABLE", "DISABLE", "REBUILD", "FREEZE", "NOCHECK", "CHECK"};

bool word_at(const std::vector<std::string>& words, std::size_t at, std::string_view word) {
  return at < words.size() && words[at] == word;
}

// ALTER TABLE [IF EXISTS] t <action>: whether the action is one of the quiet ones. `kind` is the
// index of TABLE.
bool quiet_table_action(const std::vector<std::string>& words, std::size_t kind) {
  std::size_t name = kind + 1;
  if (word_at(words, name, "IF") && word_at(words, name + 1, "EXISTS")) name += 2;
  // WITH [NO]CHECK before the action says only whether the rows already there are checked.
  if (word_at(words, name + 1, "WITH") &&
      (word_at(words, name + 2, "CHECK") || word_at(words, name + 2, "NOCHECK"))) {
    name += 2;
  }
  if (name + 1 >= words.size()) return false;
  const std::string& action = words[name + 1];
  return one_of(kQuietTableActions, action) &&
         (action != "OWNER" || word_at(words, name + 2, "TO"));
}

// Words that open a routine's body or its definition, where a header's clauses end.
constexpr std::array<std::string_view, 5> kRoutineBodyOpeners = {"AS", "IS", "BEGIN", "RETURNS",
                                                                 "LANGUAGE"};

// ALTER PROCEDURE|FUNCTION p(...) RENAME TO q | OWNER TO u: what the routine does is unchanged.
// Only the header is read: a body that renames something is no rename of the routine.
bool quiet_routine_change(const std::vector<std::string>& words) {
  for (std::size_t i = 3; i + 1 < words.size() && !one_of(kRoutineBodyOpeners, words[i]); ++i) {
    if ((words[i] == "RENAME" || words[i] == "OWNER") && words[i + 1] == "TO") return true;
  }
  return false;
}

// ALTER PROCEDURE p COMPILE, ALTER TRIGGER g DISABLE, ALTER PACKAGE k COMPILE BODY: the object
// is rebuilt or switched on or off as it stands.
constexpr std::array<std::string_view, 6> kRebuiltKinds = {"PROCEDURE", "FUNCTION", "PACKAGE",
                                                           "TRIGGER",   "VIEW",     "TYPE"};
constexpr std::array<std::string_view, 3> kRebuildActions = {"COMPILE", "ENABLE", "DISABLE"};

// A CREATE, ALTER or REPLACE is quiet when the first object kind it names holds no lineage.
bool defines_nothing(const std::vector<std::string>& words) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // CREATE EVENT SESSION and EVENT NOTIFICATION only watch the server.
    if (word == "EVENT" && i + 1 < words.size() &&
        (words[i + 1] == "SESSION" || words[i + 1] == "NOTIFICATION")) {
      return true;
    }
    if (word == "EXTERNAL" && i + 1 < words.size() && one_of(kQuietExternalKinds, words[i + 1])) {
      return true;
    }
    if (words.front() == "ALTER" && word == "TABLE") return quiet_table_action(words, i);
    if (words.front() == "ALTER" && one_of(kRebuiltKinds, word) && i + 2 < words.size() &&
        one_of(kRebuildActions, words[i + 2])) {
      return true;
    }
    if (words.front() == "ALTER" && (word == "PROCEDURE" || word == "FUNCTION")) {
      return quiet_routine_change(words);
    }
    if (one_of(kDefiningKinds, word)) return false;
    if (one_of(kQuietKinds, word)) return true;
  }
  return false;
}

// Statements complete in their one word.
constexpr std::array<std::string_view, 9> kOneWordStatements = {
    "COMMIT",      "ROLLBACK", "ABORT",  "END",    "CHECKPOINT",
    "RECONFIGURE", "SHUTDOWN", "REVERT", "ANALYZE"};

bool quiet_words(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const std::string& first = words.front();
  if (one_of(kKeptOnPurpose, first)) return true;
  // A lone GRANT or DROP names nothing it acts on, a GRANT without grantees no one it grants
  // to: neither is a statement of its kind. T-SQL's REVOKE takes its grantees after TO as well.
  if (first == "GRANT" || first == "DENY" || first == "REVOKE") {
    const auto names_grantees = [&](const std::string& word) {
      return word == "TO" || (first == "REVOKE" && word == "FROM");
    };
    return words.size() > 2 &&
           std::find_if(words.begin() + 2, words.end(), names_grantees) != words.end();
  }
  if (one_of(kQuietOpeners, first)) return words.size() > 1 || one_of(kOneWordStatements, first);
  if (first == "CREATE" || first == "ALTER" || first == "REPLACE") {
    // REPLACE INTO is MySQL's insert.
    if (first == "REPLACE" && words.size() > 1 && words[1] == "INTO") return false;
    return defines_nothing(words);
  }
  if (first == "UPDATE") return words.size() > 1 && words[1] == "STATISTICS";
  // BEGIN opens a transaction, or a block whose statements may write.
  if (first == "BEGIN") {
    return words.size() == 1 || words[1] == "TRAN" || words[1] == "TRANSACTION" ||
           words[1] == "WORK" || words[1] == "DISTRIBUTED" || words[1] == "ISOLATION";
  }
  if (first == "EXPLAIN") {
    auto explained = std::find_if(words.begin() + 1, words.end(), [](const std::string& word) {
      return one_of(kExplainedOpeners, word);
    });
    return explained == words.end() || quiet_words({explained, words.end()});
  }
  return false;
}

}  // namespace

bool is_quiet_statement(std::string_view statement) {
  return quiet_words(leading_words(statement));
}

}  // namespace ostrel::lineage::parser
