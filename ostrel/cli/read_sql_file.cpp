#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ostrel/cli/commands.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::cli {
namespace {

std::string universal_newlines(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\r') {
      text += raw[i];
      continue;
    }
    text += '\n';
    if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
  }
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
  const std::string raw = buffer.str();
  require_utf8(raw, "'" + path.string() + "'");
  return universal_newlines(raw);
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
