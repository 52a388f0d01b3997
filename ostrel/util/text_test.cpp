/*
 * Checks the text helpers against literal inputs and expected results, mostly in tables whose
 * loops print the input or index when a row fails. The length, slice and offset tests share the
 * constant MIXED, whose code points and bytes number differently, so a helper that mixed up the
 * two units would give wrong answers. Malformed UTF-8 recurs throughout, because each helper has
 * its own rule for it: counted, replaced, reported or kept. The tests change no shared state and
 * can run in any order.
 */
#include "ostrel/util/text.hpp"

#include <gtest/gtest.h>

#include "ostrel/util/errors.hpp"

namespace ostrel::text {
namespace {

using Parts = std::vector<std::string>;

// "a😀béc": a 4-byte, then a 2-byte code point among ASCII ones.
const std::string MIXED =
    "a\xF0\x9F\x98\x80"
    "b\xC3\xA9"
    "c";

TEST(TextLength, CountsCodePointsAndEachInvalidByteOnce) {
  EXPECT_EQ(length(""), 0u);
  EXPECT_EQ(length("abc"), 3u);
  // MIXED is 1 + 4 + 1 + 2 + 1 = 9 bytes, but five code points.
  EXPECT_EQ(length(MIXED), 5u);
  EXPECT_EQ(length("\xC3"), 1u);      // truncated sequence
  // Counting differs here from decode_script_bytes, which turns the same two bytes into a single
  // U+FFFD.
  EXPECT_EQ(length("\xE2\x82"), 2u);  // truncated three-byte sequence
  // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
  // read the b as part of the escape.
  EXPECT_EQ(length("a\xFF"
                   "b"),
            3u);                              // byte that never starts a sequence
  EXPECT_EQ(length("\xC0\xAF"), 2u);          // overlong "/"
  EXPECT_EQ(length("\xED\xA0\x80"), 3u);      // encoded surrogate
  EXPECT_EQ(length("\xF4\x90\x80\x80"), 4u);  // above U+10FFFF
}

// One byte of progress on bad input means that what follows is read on its own: after C3 in
// "\xC3(" the next call starts at the parenthesis. Even F0 9F 98, a valid beginning cut short,
// moves the offset by one and not by three.
TEST(TextDecode, ReplacesBadInputAndAdvancesOneByte) {
  struct Case {
    std::string input;
    char32_t cp;
    std::size_t next;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\x80", U'\uFFFD', 1},
      {"\xC3(", U'\uFFFD', 1},
      {"\xE0\x80\x80", U'\uFFFD', 1},
      {"\xED\xBF\xBF", U'\uFFFD', 1},
      {"\xF0\x9F\x98", U'\uFFFD', 1},
  };
  for (const Case& c : cases) {
    std::size_t offset = 0;
    EXPECT_EQ(decode(c.input, offset), c.cp) << c.input;
    EXPECT_EQ(offset, c.next) << c.input;
  }
}

// The result points at the lead byte, not at the byte where the sequence breaks: E2 28 A2 gives 0
// although 28 is the offender. In the last row 13 ASCII bytes, a two-byte é and "xyz" put the lone
// C3 at 13 + 2 + 3 = 18.
TEST(TextFirstInvalidUtf8, FindsTheFirstByteOfAnIllFormedSequence) {
  constexpr std::size_t NONE = std::string_view::npos;
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", NONE},
      {"a\u00e9\u20ac\U0001F600", NONE},
      {"ab\xC0\xAF", 2},        // overlong
      {"\xE0\x9F\xBF", 0},      // overlong three-byte form
      {"x\xED\xA0\x80", 1},     // surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"ok\xE2\x82", 2},        // cut short
      {"\xE2(\xA2", 0},         // no continuation
      {"\x80", 0},
      {"0123456789abcdef\x80", 16},          // after whole eight-byte ASCII runs
      {"0123456789abc\xC3\xA9xyz\xC3", 18},  // a bad byte in a run's tail
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(first_invalid_utf8(bytes), expected);
}

TEST(TextAppendUtf8, EncodesEveryLengthAndReplacesNonScalars) {
  std::string out;
  // One string collects all four results, 1 + 2 + 3 + 4 bytes, which also shows that append_utf8
  // adds to what is there.
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) append_utf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::string bad;
  // The first surrogate and the first value past U+10FFFF, so both limits are tried at their edge.
  append_utf8(bad, 0xD800);
  append_utf8(bad, 0x110000);
  EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextSlice, FollowsPythonIndexRules) {
  struct Case {
    std::ptrdiff_t start;
    std::optional<std::ptrdiff_t> stop;
    std::string expected;
  };
  // With five code points, start -2 means 3 and stop -1 means 4. Start -10 would be -5 and is
  // clamped to 0, stop 100 is clamped to 5, and a start past the stop gives an empty string.
  const Case cases[] = {
      {1, 3,
       "\xF0\x9F\x98\x80"
       "b"},
      {-2, std::nullopt,
       "\xC3\xA9"
       "c"},
      {-10, 2, "a\xF0\x9F\x98\x80"},
      {3, 1, ""},
      {2, -1, "b\xC3\xA9"},
      {5, std::nullopt, ""},
      {0, 100, MIXED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(slice(MIXED, c.start, c.stop), c.expected) << c.start;
  }
  EXPECT_EQ(slice("hello", -3, std::nullopt), "llo");
  EXPECT_EQ(slice("hello", 1, -1), "ell");
}

// Index 2 lies after "a" and the emoji, 1 + 4 = 5 bytes; index 4 adds "b" and é, 5 + 1 + 2 = 8. In
// the other direction an offset within a sequence yields the index of the code point it falls in.
TEST(TextOffsets, ConvertBetweenBytesAndCodePoints) {
  EXPECT_EQ(byte_offset(MIXED, 0), 0u);
  EXPECT_EQ(byte_offset(MIXED, 2), 5u);
  EXPECT_EQ(byte_offset(MIXED, 4), 8u);
  EXPECT_EQ(byte_offset(MIXED, 99), MIXED.size());
  EXPECT_EQ(code_point_index(MIXED, 0), 0u);
  EXPECT_EQ(code_point_index(MIXED, 1), 1u);
  EXPECT_EQ(code_point_index(MIXED, 3), 1u);  // inside the emoji
  EXPECT_EQ(code_point_index(MIXED, 5), 2u);
  EXPECT_EQ(code_point_index(MIXED, MIXED.size()), 5u);
}

TEST(TextCase, UsesFullUnicodeMappings) {
  struct Case {
    std::string input, upper, lower, folded;
  };
  // Rows are chosen where the mappings change the length or disagree: ß grows to two letters in
  // upper case and in the fold but stays in lower case, and a closing sigma becomes ς when lowered
  // but σ when folded. The Kelvin sign U+212A shows a non-ASCII input with an ASCII result.
  const Case cases[] = {
      {"Stra\u00DFe", "STRASSE", "stra\u00DFe", "strasse"},
      {"\u0130", "\u0130", "i\u0307", "i\u0307"},
      {"\uFB01", "FI", "\uFB01", "fi"},
      {"\uFB03x", "FFIX", "\uFB03x", "ffix"},
      {"\u03A3\u0391\u03A3", "\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2", "\u03C3\u03B1\u03C3"},
      {"\u01C5", "\u01C4", "\u01C6", "\u01C6"},
      {"\u0149", "\u02BCN", "\u0149", "\u02BCn"},
      {"\u1E9E", "\u1E9E", "\u00DF", "ss"},
      {"\U00010400", "\U00010400", "\U00010428", "\U00010428"},
      {"\u212A", "\u212A", "k", "k"},
      {"MiXed 123", "MIXED 123", "mixed 123", "mixed 123"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upper(c.input), c.upper) << c.input;
    EXPECT_EQ(lower(c.input), c.lower) << c.input;
    EXPECT_EQ(casefold(c.input), c.folded) << c.input;
  }
}

// ASCII text is mapped a word at a time: letters at every place of a word and of the tail, and a
// non-ASCII character after ASCII words, which sends the whole text through the full mappings.
TEST(TextCase, MapsAsciiWordsAndFallsBackOnTheWholeText) {
  struct Case {
    std::string input, upper, lower, folded;
  };
  // The first row surrounds the letter ranges with their neighbours @ [ ` and {, which must stay
  // as they are. Its 13 bytes make one eight-byte word and a tail of five.
  const Case cases[] = {
      {"AZaz@[`{09_ .", "AZAZ@[`{09_ .", "azaz@[`{09_ .", "azaz@[`{09_ ."},
      {"abcdefghIJKLMNOPqrs", "ABCDEFGHIJKLMNOPQRS", "abcdefghijklmnopqrs", "abcdefghijklmnopqrs"},
      {"SELECT o.Qty FROM Orders", "SELECT O.QTY FROM ORDERS", "select o.qty from orders",
       "select o.qty from orders"},
      // Final sigma depends on the letters before it.
      {"ABCDEFGH\u03A3", "ABCDEFGH\u03A3", "abcdefgh\u03C2", "abcdefgh\u03C3"},
      {"ABCDEFG\u03A3a", "ABCDEFG\u03A3A", "abcdefg\u03C3a", "abcdefg\u03C3a"},
      {"straSSE\u00DF", "STRASSESS", "strasse\u00DF", "strassess"},
      {"x\u00C9", "X\u00C9", "x\u00E9", "x\u00E9"},
      {"\x7F\x01", "\x7F\x01", "\x7F\x01", "\x7F\x01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upper(c.input), c.upper) << c.input;
    EXPECT_EQ(lower(c.input), c.lower) << c.input;
    EXPECT_EQ(casefold(c.input), c.folded) << c.input;
  }
  // Every ASCII byte at every offset of a two-word text.
  for (int b = 0; b < 0x80; ++b) {
    // Sixteen bytes are exactly two words, so the byte-by-byte tail is not reached here. The q's
    // around the tested byte would reveal a carry from one byte into the next.
    for (std::size_t at = 0; at < 16; ++at) {
      std::string input(16, 'q');
      input[at] = static_cast<char>(b);
      std::string want_lower = input;
      std::string want_upper(16, 'Q');
      want_upper[at] = static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
      if (b >= 'A' && b <= 'Z') want_lower[at] = static_cast<char>(b + 32);
      EXPECT_EQ(lower(input), want_lower) << b << " at " << at;
      EXPECT_EQ(upper(input), want_upper) << b << " at " << at;
      EXPECT_EQ(is_lower_ascii(input), !(b >= 'A' && b <= 'Z')) << b << " at " << at;
    }
  }
  // The é sits after one full word, so the tail check has to reject it.
  EXPECT_FALSE(is_lower_ascii("abcdefgh\u00E9"));
  EXPECT_TRUE(is_lower_ascii(""));
}

TEST(TextCase, LowerIntoViewsLowerTextItselfAndMapsTheRest) {
  std::string scratch;
  const std::string plain = "orders.id";
  // Equal pointers prove that no copy was made; equal text alone would not.
  EXPECT_EQ(lower_into(plain, scratch).data(), plain.data());
  EXPECT_TRUE(scratch.empty());
  EXPECT_EQ(lower_into("Orders.ÄRA", scratch), "orders.ära");
  EXPECT_EQ(lower_into("Orders.ÄRA", scratch).data(), scratch.data());
}

// The byte FF sends the text through ICU, which must pass it on unchanged instead of writing
// U+FFFD, while the letters around it are still mapped.
TEST(TextCase, KeepsInvalidBytesUnchanged) {
  EXPECT_EQ(upper("a\xFF\xC3\xA9"), "A\xFF\xC3\x89");
  EXPECT_EQ(lower("A\xFF\xC3\x89"), "a\xFF\xC3\xA9");
}

TEST(TextIsSpace, MatchesPythonIsspaceExactly) {
  const std::vector<char32_t> spaces = {
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,
      0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
      0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  std::vector<char32_t> found;
  // Trying every value catches extra code points as well as missing ones. `found` fills in
  // ascending order, so `spaces` has to be listed that way too.
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (is_space(cp)) found.push_back(cp);
  }
  EXPECT_EQ(found, spaces);
}

TEST(TextStrip, UsesPythonWhiteSpaceOrTheGivenCodePoints) {
  EXPECT_EQ(strip("\u3000 xy\x1f "), "xy");
  EXPECT_EQ(lstrip("\xC2\xA0 x "), "x ");
  EXPECT_EQ(rstrip(" x\u2029\n"), " x");
  EXPECT_EQ(strip(" \t\n"), "");
  EXPECT_EQ(strip(""), "");
  EXPECT_EQ(strip("xxaxx", "x"), "a");
  EXPECT_EQ(lstrip("\u00E9a\u00E9", "\u00E9"), "a\u00E9");
  // The second argument is a set, not a suffix: a and b are taken off one by one until c stops the
  // scan.
  EXPECT_EQ(rstrip("abcba", "ab"), "abc");
  EXPECT_EQ(strip("\U0001F600a\U0001F600", "\U0001F600"), "a");
  EXPECT_EQ(strip("abc", ""), "abc");
  // Tails of ASCII and wider code points mixed, and a broken sequence before an ASCII tail.
  EXPECT_EQ(rstrip("x\u00E9 \u3000 \t"), "x\u00E9");
  EXPECT_EQ(rstrip("\u3000x \u2029"), "\u3000x");
  EXPECT_EQ(rstrip("x\xE2 "), "x\xE2");
  EXPECT_EQ(rstrip("\u3000 "), "");
  EXPECT_EQ(rstrip("a\u00E9\u00E9b\u00E9", "b\u00E9"), "a");
}

TEST(TextSplit, OnWhiteSpaceRuns) {
  EXPECT_EQ(split("  a b  c "), (Parts{"a", "b", "c"}));
  // The remainder after the last permitted split loses its leading white space but keeps the
  // trailing part. A maxsplit of 0 therefore still trims the front.
  EXPECT_EQ(split("  a b  c ", 1), (Parts{"a", "b  c "}));
  EXPECT_EQ(split(" a b ", 0), (Parts{"a b "}));
  EXPECT_EQ(split(""), Parts{});
  EXPECT_EQ(split(" \t "), Parts{});
  EXPECT_EQ(split("a\x1c"
                  "b\u3000c\u0085d"),
            (Parts{"a", "b", "c", "d"}));
}

TEST(TextSplit, OnSeparator) {
  EXPECT_EQ(split("a,b,,c", ","), (Parts{"a", "b", "", "c"}));
  EXPECT_EQ(split("a,b,,c", ",", 1), (Parts{"a", "b,,c"}));
  // Empty text gives one empty part here, but none when splitting on white space. Likewise a
  // separator at the end leaves an empty last part.
  EXPECT_EQ(split("", ","), (Parts{""}));
  EXPECT_EQ(split("a::b::", "::"), (Parts{"a", "b", ""}));
  EXPECT_EQ(split("a,b", ",", 0), (Parts{"a,b"}));
  EXPECT_THROW(split("a", ""), InvalidValue);
}

TEST(TextSplitlines, UsesPythonLineBoundaries) {
  // \x1f counts as white space for is_space but ends no line, so l and m stay together. The final
  // \n closes the last line without opening an empty one.
  EXPECT_EQ(splitlines("a\nb\r\nc\rd\ve\ff\x1cg\x1dh\x1ei\u0085j\u2028k\u2029l\x1fm\n"),
            (Parts{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l\x1fm"}));
  EXPECT_EQ(splitlines("a\nb\r\nc\r", true), (Parts{"a\n", "b\r\n", "c\r"}));
  // A lone \r is a line end, but \r\n counts as one: three bytes give two lines.
  EXPECT_EQ(splitlines("\r\r\n", true), (Parts{"\r", "\r\n"}));
  EXPECT_EQ(splitlines(""), Parts{});
  EXPECT_EQ(splitlines("\n"), (Parts{""}));
}

TEST(TextReplace, ReplacesEveryOccurrenceAndEmptyBetweenCodePoints) {
  EXPECT_EQ(replace("a\u00E9a", "a", "bb"), "bb\u00E9bb");
  // An empty pattern matches before each code point and at the end, so three letters take four
  // dashes and empty text takes one.
  EXPECT_EQ(replace("abc", "", "-"), "-a-b-c-");
  EXPECT_EQ(replace("", "", "x"), "x");
  EXPECT_EQ(replace("\u00E9\U0001F600", "", "|"), "|\u00E9|\U0001F600|");
  // Matches are taken from the left and do not overlap: the first two letters become b and the
  // third is left.
  EXPECT_EQ(replace("aaa", "aa", "b"), "ba");
}

TEST(TextMisc, JoinAndAffixes) {
  EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(join({}, ","), "");
  EXPECT_TRUE(starts_with("prefix.rest", "prefix"));
  EXPECT_FALSE(starts_with("pre", "prefix"));
  EXPECT_TRUE(ends_with("file.sql", ".sql"));
  // An empty suffix matches; a prefix longer than the text does not.
  EXPECT_TRUE(ends_with("x", ""));
}

}  // namespace
}  // namespace ostrel::text
