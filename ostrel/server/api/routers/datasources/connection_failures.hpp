// What a failed connection test says: the class of the failure, never the peer's bytes nor the
// client library's text that may quote them.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::server::api::routers::datasources {

inline constexpr const char* COULD_NOT_CONNECT = "Could not connect to the server";
inline constexpr const char* AUTHENTICATION_FAILED = "Authentication failed";
inline constexpr const char* DATABASE_NOT_FOUND = "Database not found";

std::string postgres_failure(std::string_view driver_text);
std::string mysql_failure(std::string_view driver_text);

}  // namespace ostrel::server::api::routers::datasources
