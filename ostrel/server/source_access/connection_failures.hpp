// What a failed connection test says: the class of the failure, never the peer's bytes nor the
// client library's text that may quote them.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::server::source_access {

inline constexpr const char* COULD_NOT_CONNECT = "Could not connect to the server";
inline constexpr const char* AUTHENTICATION_FAILED = "Authentication failed";
inline constexpr const char* DATABASE_NOT_FOUND = "Database not found";

inline constexpr const char* TABLE_NOT_FOUND = "Table not found";
inline constexpr const char* QUERIES_FAILED = "The source could not run the check's queries";

std::string postgres_failure(std::string_view driver_text);
std::string mysql_failure(std::string_view driver_text);
// A query that failed on a source that was reached: a class told above stays as it is.
std::string query_failure(std::string_view driver_text);
// What a ClickHouse server's HTTP status says, never its body.
std::string clickhouse_status_failure(int status);

}  // namespace ostrel::server::source_access
