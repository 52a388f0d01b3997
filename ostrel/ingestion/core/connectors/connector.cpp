/*
 * Sorts connector names into three engine families and runs the family's reader over a fresh
 * HarvestBuilder, whose namespace layers follow the family's dialect. A name that family_of does
 * not know is refused before a builder exists or a reader starts. view_query_of stands apart from
 * that path: it scans a CREATE VIEW text once from left to right and keeps no state between calls.
 */
#include "ostrel/ingestion/core/connectors/connector.hpp"

#include <array>
#include <cctype>

#include "ostrel/util/errors.hpp"

namespace ostrel::ingestion::core {
namespace {

enum class Family { SQLITE, POSTGRESQL, MYSQL, NONE };

Family family_of(std::string_view connector) {
  if (connector == "sqlite") return Family::SQLITE;
  for (std::string_view name :
       {"postgresql", "postgres", "redshift", "gaussdb", "highgo", "kingbase", "oscar"}) {
    if (connector == name) return Family::POSTGRESQL;
  }
  for (std::string_view name : {"mysql", "doris", "starrocks", "gbase", "oceanbase"}) {
    if (connector == name) return Family::MYSQL;
  }
  return Family::NONE;
}

// Bytes from 0x80 up count as word characters, so a name in UTF-8 stays one word. The casts are
// needed because isalnum is undefined for a negative char.
bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

std::string_view hierarchy_dialect(std::string_view connector) {
  switch (family_of(connector)) {
    case Family::SQLITE:
      return "sqlite";
    case Family::POSTGRESQL:
      return "postgresql";
    case Family::MYSQL:
      return "mysql";
    case Family::NONE:
      break;
  }
  // An unknown name comes back as the caller's own view and lives only as long as that string; the
  // literals above last for the whole program.
  return connector;
}

Harvest read_source(const SourceConfig& source, const ConnectorOptions& options) {
  const Family family = family_of(source.type);
  if (family == Family::NONE) {
    throw MissingKey("No ingestion connector for '" + source.type + "'");
  }
  HarvestBuilder builder(options.prefix, hierarchy_dialect(source.type));
  switch (family) {
    case Family::SQLITE:
      read_sqlite(source, options, builder);
      break;
    case Family::POSTGRESQL:
      read_postgresql(source, options, builder);
      break;
    case Family::MYSQL:
      read_mysql(source, options, builder);
      break;
    case Family::NONE:
      break;
  }
  return builder.take();
}

// Whole words are compared, so "alias" does not match. In "CREATE VIEW v(a) AS SELECT 1" the
// column list raises depth to 1 and lowers it again, then AS is met at depth 0 and "SELECT 1" is
// returned. A text without such an AS, or with an unclosed quote or comment before it, gives "".
std::string view_query_of(std::string_view text) {
  int depth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      i = text.find(close, i + 1);
      if (i == std::string_view::npos) return "";
      ++i;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      i = text.find('\n', i);
      if (i == std::string_view::npos) return "";
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) return "";
      i += 2;
    } else if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      --depth;
      ++i;
    } else if (is_word_char(c)) {
      std::size_t end = i;
      while (end < text.size() && is_word_char(text[end])) ++end;
      const std::string_view word = text.substr(i, end - i);
      if (depth == 0 && word.size() == 2 &&
          std::toupper(static_cast<unsigned char>(word[0])) == 'A' &&
          std::toupper(static_cast<unsigned char>(word[1])) == 'S') {
        std::size_t start = end;
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
          ++start;
        }
        return std::string(text.substr(start));
      }
      i = end;
    } else {
      ++i;
    }
  }
  return "";
}

}  // namespace ostrel::ingestion::core
