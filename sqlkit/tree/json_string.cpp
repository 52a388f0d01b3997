#include "sqlkit/tree/json_string.hpp"

#include <array>
#include <cstdint>
#include <cstring>

namespace sqlkit {
namespace {

// The escape of each byte that needs one; 0 for bytes copied as they are, 'u' for \u00XX.
constexpr std::array<char, 256> kEscapes = [] {
  std::array<char, 256> escapes{};
  for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  escapes['\n'] = 'n';
  escapes['\r'] = 'r';
  escapes['\t'] = 't';
  escapes['\b'] = 'b';
  escapes['\f'] = 'f';
  return escapes;
}();

// The bytes each escape adds to the text.
constexpr std::array<uint8_t, 256> kExtra = [] {
  std::array<uint8_t, 256> extra{};
  for (int c = 0; c < 256; ++c) extra[c] = kEscapes[c] == 0 ? 0 : kEscapes[c] == 'u' ? 5 : 1;
  return extra;
}();

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // First the exact size, then one write: texts such as tree dumps hold many quotes.
  size_t extra = 0;
  for (unsigned char c : text) extra += kExtra[c];
  const size_t at = out.size();
  out.resize(at + text.size() + extra + 2);
  char* p = out.data() + at;
  *p++ = '"';
  const char* run = text.data();
  const char* const end = run + text.size();
  for (const char* q = run; extra != 0; ++q) {
    const auto c = static_cast<unsigned char>(*q);
    const char e = kEscapes[c];
    if (!e) continue;
    std::memcpy(p, run, static_cast<size_t>(q - run));
    p += q - run;
    run = q + 1;
    extra -= kExtra[c];
    *p++ = '\\';
    if (e == 'u') {
      std::memcpy(p, "u00", 3);
      p[3] = kHex[c >> 4];
      p[4] = kHex[c & 15];
      p += 5;
    } else {
      *p++ = e;
    }
  }
  std::memcpy(p, run, static_cast<size_t>(end - run));
  p[end - run] = '"';
}

}  // namespace sqlkit
