#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ostrel/cli/commands.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {
namespace {

// "\r\n" and a lone "\r" read as "\n"; a text without "\r" is handed back as it is.
std::string universal_newlines(std::string raw) {
  std::size_t at = raw.find('\r');
  if (at == std::string::npos) return raw;
  std::string text;
  text.reserve(raw.size());
  std::size_t copied = 0;
  for (; at != std::string::npos; at = raw.find('\r', copied)) {
    text.append(raw, copied, at - copied);
    text += '\n';
    copied = at + 1;
    if (copied < raw.size() && raw[copied] == '\n') ++copied;
  }
  text.append(raw, copied);
  return text;
}

}  // namespace

std::string read_sql_file(const std::filesystem::path& path) {
  if (std::filesystem::is_directory(path)) {
    throw IOError("Is a directory: '" + path.string() + "'");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOError("Cannot read file: '" + path.string() + "'");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string raw = std::move(buffer).str();
  require_utf8(raw, "'" + path.string() + "'");
  return universal_newlines(std::move(raw));
}

void require_utf8(std::string_view text, std::string_view source) {
  const std::size_t bad = text::first_invalid_utf8(text);
  if (bad == std::string_view::npos) return;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(text[bad]));
  throw ValueError("'utf-8' codec can't decode byte " + std::string(byte) + " in position " +
                   std::to_string(bad) + " of " + std::string(source));
}

}  // namespace ostrel::cli
