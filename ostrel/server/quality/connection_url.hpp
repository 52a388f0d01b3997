#pragma once
// The database URL of a registered data source, in the scheme names of the URL forms the
// quality checker knows; none for a kind without one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/catalog/models/core_assets.hpp"

namespace ostrel::server::quality {

// Stands for the local machine when a data source names no host.
inline constexpr const char* LOCAL_HOST = "localhost";

// Percent-encoding as HTML forms write it: a blank becomes "+".
std::string quote_plus(const std::string& text);
// Every byte but letters, digits and "-._~" percent-encoded, blanks included.
std::string percent_encode(std::string_view text);

// The data source's port, or the engine's usual one when it names none.
std::string port_or(std::int64_t port, std::int64_t fallback);

std::optional<std::string> build_url(const catalog::DataSource& ds,
                                     const std::optional<std::string>& password);

}  // namespace ostrel::server::quality
