/*
 * Decodes a byte string to UTF-8 text and notes where in the input something was replaced.
 * decode_script_bytes picks the path from the first two bytes: a UTF-16 mark leads to unit-by-unit
 * transcoding, anything else to the UTF-8 path. There first_invalid_utf8 finds each bad spot and
 * ill_formed_length says how far to skip, so the well-formed stretches between are copied whole.
 */
#include "ostrel/util/text_decoding.hpp"

#include <string_view>

#include "ostrel/util/text.hpp"

namespace ostrel::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the ill-formed sequence at `at`: the lead byte and the continuation bytes that
// could still have begun a well-formed sequence with it (at least one byte), as decoders that
// replace maximal subparts count it.
std::size_t ill_formed_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  std::size_t continuations = 0;
  // These bounds are for the second byte: E0 and F0 raise the lower one against overlong forms, ED
  // cuts the upper one against surrogates, and F4 cuts it to stay within U+10FFFF. Later bytes
  // take the full range again.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  std::size_t length = 1;
  for (std::size_t k = 0; k < continuations && at + length < bytes.size(); ++k) {
    const unsigned char next = byte(at + length);
    if (next < low || next > high) break;
    low = 0x80;
    high = 0xBF;
    ++length;
  }
  return length;
}

DecodedText utf8_replacing(std::string bytes) {
  DecodedText decoded{.text = {}, .encoding = "utf-8", .replaced_offsets = {}};
  std::size_t bad = first_invalid_utf8(bytes);
  if (bad == std::string_view::npos) {
    decoded.text = std::move(bytes);
    return decoded;
  }
  const std::string_view all(bytes);
  decoded.text.reserve(bytes.size() + 16);
  std::size_t copied = 0;
  while (bad != std::string_view::npos) {
    // `bad` counts from `copied`, not from the start. For 61 E2 82 7A 80 the first round has at =
    // 1 and moves copied to 3; the second finds bad = 1, so at = 4.
    const std::size_t at = copied + bad;
    decoded.text.append(all.substr(copied, at - copied));
    decoded.text.append(kReplacement);
    decoded.replaced_offsets.push_back(at);
    copied = at + ill_formed_length(all, at);
    bad = first_invalid_utf8(all.substr(copied));
  }
  decoded.text.append(all.substr(copied));
  return decoded;
}

DecodedText utf16(std::string_view bytes, bool little_endian) {
  DecodedText decoded{
      .text = {}, .encoding = little_endian ? "utf-16-le" : "utf-16-be", .replaced_offsets = {}};
  decoded.text.reserve(bytes.size());
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return little_endian ? (second << 8 | first) : (first << 8 | second);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t next = unit(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        append_utf8(decoded.text, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A high surrogate without its partner costs one unit only; the unit after it is read afresh.
    if (u >= 0xD800 && u <= 0xDFFF) {
      decoded.text.append(kReplacement);
      decoded.replaced_offsets.push_back(i);
      continue;
    }
    append_utf8(decoded.text, u);
  }
  if (i < bytes.size()) {
    decoded.text.append(kReplacement);
    decoded.replaced_offsets.push_back(i);
  }
  return decoded;
}

}  // namespace

DecodedText decode_script_bytes(std::string bytes) {
  // The mark is passed on with the rest, so replaced offsets count from the first input byte.
  if (bytes.starts_with("\xFF\xFE")) return utf16(bytes, true);
  if (bytes.starts_with("\xFE\xFF")) return utf16(bytes, false);
  return utf8_replacing(std::move(bytes));
}

}  // namespace ostrel::text
