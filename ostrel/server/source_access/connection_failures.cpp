/*
 * Reduces a driver's error text or an HTTP status to a short message by looking for known
 * fragments. The tests run in a fixed order and the first match wins, so a text that fits two
 * classes gets the earlier one. Messages made by the other functions can come back in as input to
 * query_failure, which hands them on unchanged and sorts other text into a missing table or a
 * general failure.
 */
#include "ostrel/server/source_access/connection_failures.hpp"

#include <initializer_list>
#include <string>

namespace ostrel::server::source_access {
namespace {

bool holds_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (text.find(part) != std::string_view::npos) return true;
  }
  return false;
}

// A refused, silent, unreachable or unknown host reads alike: which one it was tells a caller
// about the network, not about the source.
bool unreachable(std::string_view text) {
  return holds_any(
      text, {"Connection refused", "timeout expired", "timed out", "No route to host",
             "Network is unreachable", "could not translate host name", "Name or service not known",
             "Temporary failure in name resolution", "Can't connect to",
             "Unknown MySQL server host", "Unknown server host", "No such file or directory"});
}

}  // namespace

std::string postgres_failure(std::string_view driver_text) {
  if (holds_any(driver_text, {"password authentication failed", "no password supplied",
                              "authentication failed", "pg_hba.conf", "password is required"})) {
    return AUTHENTICATION_FAILED;
  }
  if (holds_any(driver_text, {"does not exist"})) {
    // PostgreSQL words both cases alike: `role "ann" does not exist` becomes an authentication
    // failure, `database "x" does not exist` a missing database.
    return holds_any(driver_text, {"role \""}) ? AUTHENTICATION_FAILED : DATABASE_NOT_FOUND;
  }
  if (unreachable(driver_text)) return COULD_NOT_CONNECT;
  return "The server did not answer as PostgreSQL does";
}

std::string mysql_failure(std::string_view driver_text) {
  if (holds_any(driver_text, {"Access denied", "Authentication plugin"})) {
    return AUTHENTICATION_FAILED;
  }
  if (holds_any(driver_text, {"Unknown database"})) return DATABASE_NOT_FOUND;
  if (unreachable(driver_text)) return COULD_NOT_CONNECT;
  return "The server did not answer as MySQL does";
}

std::string query_failure(std::string_view driver_text) {
  for (std::string_view told : {COULD_NOT_CONNECT, AUTHENTICATION_FAILED, DATABASE_NOT_FOUND,
                                TABLE_NOT_FOUND, QUERIES_FAILED}) {
    if (driver_text == told) return std::string(told);
  }
  // These messages end in an engine name or a status number, so the exact comparison above cannot
  // find them; they are known by their opening words and returned whole.
  if (driver_text.starts_with("The server did not answer as") ||
      driver_text.starts_with("ClickHouse answered HTTP")) {
    return std::string(driver_text);
  }
  if (holds_any(driver_text, {"does not exist", "doesn't exist", "Unknown table", "no such table",
                              "UNKNOWN_TABLE"})) {
    return TABLE_NOT_FOUND;
  }
  return QUERIES_FAILED;
}

std::string clickhouse_status_failure(int status) {
  if (status == 401 || status == 403 || status == 516) return AUTHENTICATION_FAILED;
  if (status == 404) return TABLE_NOT_FOUND;
  return "ClickHouse answered HTTP " + std::to_string(status);
}

}  // namespace ostrel::server::source_access
