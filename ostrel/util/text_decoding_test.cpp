#include "ostrel/util/text_decoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::text {
namespace {

using namespace std::string_literals;

TEST(DecodeScriptBytes, ReadsUtf16ByItsMarkAndReplacesWhatDoesNotDecode) {
  const struct {
    std::string bytes;
    std::string text;
    std::string encoding;
    std::vector<std::size_t> replaced;
  } cases[] = {
      {"SELECT 'caf\xC3\xA9'", "SELECT 'caf\xC3\xA9'", "utf-8", {}},
      {"\xEF\xBB\xBFSELECT 1", "\xEF\xBB\xBFSELECT 1", "utf-8", {}},
      // A Latin-1 e-acute in a comment, then a valid one.
      {"-- caf\xE9\nSELECT '\xC3\xA9'", "-- caf\xEF\xBF\xBD\nSELECT '\xC3\xA9'", "utf-8", {6}},
      // A truncated three-byte sequence is one replacement; a stray continuation byte another.
      {"a\xE2\x82z\x80", "a\xEF\xBF\xBDz\xEF\xBF\xBD", "utf-8", {1, 4}},
      // An encoded surrogate (ED A0 80) is no code point: each byte on its own.
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "utf-8", {0, 1, 2}},
      {"\xFF\xFES\0E\0L\0 \0\xE9\0\n\0"s, "\xEF\xBB\xBFSEL \xC3\xA9\n", "utf-16-le", {}},
      {"\xFE\xFF\0S\xD8\x3D\xDE\x00"s, "\xEF\xBB\xBFS\xF0\x9F\x98\x80", "utf-16-be", {}},
      // A lone low surrogate, then an odd last byte.
      {"\xFF\xFE\x00\xDCx\0y"s, "\xEF\xBB\xBF\xEF\xBF\xBDx\xEF\xBF\xBD", "utf-16-le", {2, 6}},
  };
  for (const auto& each : cases) {
    const DecodedText decoded = decode_script_bytes(each.bytes);
    EXPECT_EQ(decoded.text, each.text) << each.bytes;
    EXPECT_EQ(decoded.encoding, each.encoding) << each.bytes;
    EXPECT_EQ(decoded.replaced_offsets, each.replaced) << each.bytes;
  }
}

}  // namespace
}  // namespace ostrel::text
