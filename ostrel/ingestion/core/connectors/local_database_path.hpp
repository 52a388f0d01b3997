#pragma once
// Database files named by clients are opened only inside the data directory.
#include <filesystem>
#include <optional>
#include <string_view>

namespace ostrel::ingestion::core {

// Empty for "" and ":memory:" (an in-memory database); otherwise the path with every link
// followed, which must lie inside `root` (itself resolved). Throws InvalidValue "Path outside the
// data directory" otherwise, and so for the server's own stores and key files; creates nothing.
std::optional<std::filesystem::path> resolve_local_database(std::string_view database,
                                                            const std::filesystem::path& root);

}  // namespace ostrel::ingestion::core
