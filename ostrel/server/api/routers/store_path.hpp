#pragma once
// Graph-store files that a client names by their path on the server.
#include <filesystem>
#include <optional>
#include <string_view>

namespace ostrel::server::api::routers {

inline constexpr std::string_view STORE_PATH_OUTSIDE_DATA_DIR =
    "db_path must name a file inside the data directory";
inline constexpr std::string_view STORE_PATH_WITH_NUL = "db_path must not contain a NUL character";

// `requested` (relative paths against the working directory) with its links followed, when it
// lies inside the data directory and names a graph store or nothing yet; HttpError 400 otherwise
// (with the reason), before anything is opened or created.
// A client must not open or create databases anywhere else on the server.
std::filesystem::path store_path_inside_data_dir(std::string_view requested);

// The same path when a store is there already; routes that only read never create one.
std::optional<std::filesystem::path> existing_store_path_inside_data_dir(
    std::string_view requested);

}  // namespace ostrel::server::api::routers
