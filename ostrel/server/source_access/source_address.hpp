// Where a data source may be: a unix socket only where the operator allows it, and, when a
// list of networks is set, only on addresses inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::server::source_access {

inline constexpr const char* ALLOW_SOCKET_SOURCES_VARIABLE = "OSTREL_ALLOW_SOCKET_SOURCES";
inline constexpr const char* SOURCE_NETWORKS_VARIABLE = "OSTREL_SOURCE_NETWORKS";

// The client library that reaches a source of this engine.
enum class EngineFamily { LIBPQ, MYSQL, CLICKHOUSE, OTHER };
EngineFamily engine_family(std::string_view type);

// Why a source of this engine may not be reached at `host`, or nothing when it may.
std::optional<std::string> source_address_refusal(std::string_view type, const std::string& host);

}  // namespace ostrel::server::source_access
