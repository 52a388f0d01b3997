#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ostrel/cli/commands.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::cli {
namespace {

// The offset of the first byte that does not begin a well-formed UTF-8 sequence, or npos.
std::size_t first_invalid_utf8(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, minimum = 0x10000;
    } else {
      return at;
    }
    if (at + length > bytes.size()) return at;
    char32_t cp = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(bytes[at + i]);
      if ((next & 0xC0) != 0x80) return at;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return at;
    at += length;
  }
  return std::string_view::npos;
}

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
  const std::size_t bad = first_invalid_utf8(text);
  if (bad == std::string_view::npos) return;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(text[bad]));
  throw ValueError("'utf-8' codec can't decode byte " + std::string(byte) + " in position " +
                   std::to_string(bad) + " of " + std::string(source));
}

}  // namespace ostrel::cli
