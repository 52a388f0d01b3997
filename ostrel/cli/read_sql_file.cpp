#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "ostrel/cli/commands.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/text_decoding.hpp"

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

// The whole stream, in a text of the file's size when it has one: a script of millions of bytes
// is held for the whole run, and a growing buffer would hold up to twice that.
std::string read_all(std::ifstream& in, const std::filesystem::path& path) {
  std::string raw;
  std::error_code unknown_size;
  const std::uintmax_t size = std::filesystem::file_size(path, unknown_size);
  if (!unknown_size) {
    raw.resize(size);
    in.read(raw.data(), std::streamsize(size));
    raw.resize(std::size_t(in.gcount()));
    if (!in) return raw;
  }
  // Whatever the size did not tell: a file that grew, or one that is no regular file.
  std::ostringstream rest;
  rest << in.rdbuf();
  raw += std::move(rest).str();
  return raw;
}

// One warning for all the bytes read as U+FFFD, naming the first few offsets.
lineage::ParseWarning replaced_bytes_warning(const text::DecodedText& decoded,
                                             const std::filesystem::path& path) {
  constexpr std::size_t kNamed = 10;
  const std::vector<std::size_t>& offsets = decoded.replaced_offsets;
  std::string named;
  for (std::size_t i = 0; i < offsets.size() && i < kNamed; ++i) {
    named += (i > 0 ? ", " : "") + std::to_string(offsets[i]);
  }
  if (offsets.size() > kNamed) named += " and " + std::to_string(offsets.size() - kNamed) + " more";
  return lineage::ParseWarning{.code = "ENCODING_ERROR",
                               .message = "'" + path.string() + "' is not valid " +
                                          decoded.encoding + ": " + std::to_string(offsets.size()) +
                                          " byte sequence(s) read as U+FFFD, at byte " +
                                          (offsets.size() == 1 ? "offset " : "offsets ") + named};
}

}  // namespace

SqlFile read_sql_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IoError("Cannot read file: '" + path.string() + "'");
  text::DecodedText decoded = text::decode_script_bytes(read_all(in, path));
  SqlFile file;
  if (!decoded.replaced_offsets.empty()) {
    file.warnings.push_back(replaced_bytes_warning(decoded, path));
  }
  file.text = universal_newlines(std::move(decoded.text));
  return file;
}

void require_utf8(std::string_view text, std::string_view source) {
  const std::size_t bad = text::first_invalid_utf8(text);
  if (bad == std::string_view::npos) return;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(text[bad]));
  throw InvalidValue("'utf-8' codec can't decode byte " + std::string(byte) + " in position " +
                     std::to_string(bad) + " of " + std::string(source));
}

}  // namespace ostrel::cli
