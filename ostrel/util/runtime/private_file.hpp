#pragma once
// Files that hold a secret (the signing secret, the password key): readable by the owner alone
// from the moment they exist, never seen half-written, and never replaced when another process
// made one first.
#include <filesystem>
#include <optional>
#include <string>

namespace ostrel::private_file {

// The content with white space trimmed at both ends; none when the file does not exist. Throws
// for a file that cannot be read or is no UTF-8 (the message names the path only).
std::optional<std::string> read_trimmed(const std::filesystem::path& path);

struct Placement {
  bool written;         // false: another process's file was found and kept
  std::string content;  // what the file now holds, trimmed
};

// Writes `content` to `path` unless a file with something in it is there already; a blank file
// is replaced.
Placement place(const std::filesystem::path& path, const std::string& content);

}  // namespace ostrel::private_file
