/*
 * Checks the PackStream encoding from three sides: exact bytes for chosen values, a round trip
 * through pack and Unpacker, and exceptions on malformed input. The exact bytes matter because a
 * round trip alone would also pass if both directions shared the same mistake. Bytes are compared
 * as hex text, which keeps a failed expectation readable.
 */
#include "ostrel/storage/bolt/packstream.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ostrel/util/errors.hpp"

namespace ostrel::storage::bolt {
namespace {

// The loop variable is unsigned so that bytes from 0x80 up give an index from 0 to 15.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string packed(const Value& value) {
  std::string out;
  pack(value, out);
  return out;
}

TEST(PackStream, EncodesEachKindAtItsSizeBoundaries) {
  struct Case {
    Value value;
    std::string encoded;
  };
  // Pairs sit on both sides of a limit: -16 fits in the marker while -17 needs C8, and a text of
  // 16 bytes is the first to need a separate size.
  const Case cases[] = {
      {Value(), "C0"},
      {Value(true), "C3"},
      {Value(std::int64_t{-16}), "F0"},
      {Value(std::int64_t{127}), "7F"},
      {Value(std::int64_t{-17}), "C8EF"},
      {Value(std::int64_t{128}), "C90080"},
      {Value(std::int64_t{-32769}), "CAFFFF7FFF"},
      {Value(std::int64_t{2147483648}), "CB0000000080000000"},
      {Value(1.0), "C13FF0000000000000"},
      {Value("a"), "8161"},
      {Value(std::string(16, 'x')), "D010" + hex(std::string(16, 'x'))},
      {Value(List{Value(1), Value("b")}), "92018162"},
      {Value(Map{{"n", Value(-1)}}), "A1816EFF"},
      {Value(Structure{.tag = 0x3F, .fields = {Value(Map{})}}), "B13FA0"},
  };
  for (const Case& test : cases) EXPECT_EQ(hex(packed(test.value)), test.encoded);
}

TEST(PackStream, ReadsBackWhatItWrites) {
  // The text of 70,000 bytes exceeds 65,535 and so takes the 32-bit size.
  const Value values[] = {
      Value(std::int64_t{INT64_MIN}),
      Value(std::string(70000, 'q')),
      Value(Map{{"props", Map{{"sql", "select 'ü'"}, {"count", 3}}}, {"list", List{Value(), 2.5}}}),
      Value(Structure{.tag = 0x4E, .fields = {Value(1), Value(List{"LineageNode"}), Value(Map{})}}),
  };
  for (const Value& value : values) {
    std::string bytes = packed(value);
    Unpacker unpacker(bytes);
    EXPECT_EQ(unpacker.next(), value);
    // Leftover bytes would mean that the reader consumed less than was written.
    EXPECT_TRUE(unpacker.at_end());
  }
}

TEST(PackStream, MalformedInputThrowsInsteadOfReadingPastTheEnd) {
  // Explicit lengths fix the byte count of each input. The first literal is split because "\x85ab"
  // would read as one long hex escape.
  const std::string inputs[] = {
      std::string("\x85"
                  "ab",
                  3),                          // text shorter than its size
      std::string("\xD6\x7F\xFF\xFF\xFF", 5),  // a list claiming two billion entries
      std::string(200, '\x91'),                // lists nested two hundred deep
      std::string("\xA1\x01\x01", 3),          // a map key that is no text
      std::string("\xE5", 1),                  // an unknown marker
  };
  for (const std::string& input : inputs) {
    Unpacker unpacker(input);
    EXPECT_THROW(unpacker.next(), InternalError) << hex(input);
  }
}

}  // namespace
}  // namespace ostrel::storage::bolt
