/*
 * Reads whole text files and creates them by way of a temporary file. place() writes and syncs the
 * content under a temporary name and only then gives it the target name, so the target never shows
 * partial content. When the target already exists, read_trimmed() decides: text in it is kept and
 * returned, a blank file is replaced.
 */
#include "ostrel/util/runtime/private_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::private_file {
namespace {

namespace fs = std::filesystem;

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // The lead byte needs `extra` bytes after it: with 2 bytes left and extra = 2, 2 <= 2 rejects
    // the cut-off sequence and keeps the loop below inside the text.
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    }
    i += extra + 1;
  }
  return true;
}

void write_all(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "writing " + path);
    }
    // write() may take only part of the data, so the loop goes on with what is left.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category(), "writing " + path);
}

// mkstemp creates the file with mode 0600.
fs::path write_temporary(const fs::path& target, const std::string& content) {
  // Placed in the target's own directory, because link() and rename() do not work across file
  // systems.
  std::string pattern = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "creating " + pattern);
  try {
    write_all(fd, content, pattern);
  } catch (...) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw;
  }
  ::close(fd);
  return pattern;
}

}  // namespace

std::optional<std::string> read_trimmed(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Only a missing file counts as none; one that exists but does not open is an error.
    if (!fs::exists(path)) return std::nullopt;
    throw IoError("cannot read " + path.string());
  }
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  if (!is_utf8(text)) throw InvalidValue(path.string() + " is no UTF-8 text");
  return text::strip(text);
}

Placement place(const fs::path& path, const std::string& content) {
  const fs::path temporary = write_temporary(path, content);
  // link() refuses to replace an existing file, so a file another process made first stays.
  if (::link(temporary.c_str(), path.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return {.written = true, .content = text::strip(content)};
  }
  // Kept before unlink(), which may overwrite errno.
  const int link_error = errno;
  if (link_error != EEXIST) {
    ::unlink(temporary.c_str());
    throw std::system_error(link_error, std::generic_category(), "creating " + path.string());
  }
  // A target that vanished after link() failed reads as none and is treated like a blank one: the
  // rename below puts the new file there.
  if (auto existing = read_trimmed(path); existing && !existing->empty()) {
    ::unlink(temporary.c_str());
    return {.written = false, .content = *existing};
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    ::unlink(temporary.c_str());
    throw std::system_error(error, "replacing " + path.string());
  }
  return {.written = true, .content = text::strip(content)};
}

}  // namespace ostrel::private_file
