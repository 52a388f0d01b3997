#pragma once
// The files the process keeps for itself (its stores and key files), known by what they are on
// disk: a client that names one under another spelling, a link or a second hard link still
// names the same file.
#include <filesystem>

namespace ostrel {

void claim_own_file(const std::filesystem::path& path);

// The claimed file itself, or one of its companions (journal, write-ahead log, shared memory).
bool is_own_file(const std::filesystem::path& path);

}  // namespace ostrel
