/*
 * Holds the regex wrapper to the results of Python's `re`: match offsets, empty matches,
 * templates, splitting, flags, Unicode classes and error texts. Most tests build a `Regex` in
 * place and compare whole result lists, so an extra or missing empty match shows up. Static
 * assertions cover which subject types the matching calls accept, and the last test shares one
 * `Regex` between threads.
 */
#include "ostrel/util/regex.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ostrel/util/errors.hpp"

namespace ostrel {
namespace {

using Strings = std::vector<std::string>;

std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> spans(const std::vector<Match>& matches) {
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> out;
  for (const Match& m : matches) out.emplace_back(m.start(), m.end());
  return out;
}

// A Match views its subject: a temporary string would be gone before the Match is read, so the
// calls that return matches refuse one at compile time and take everything that outlives them.
template <class Subject>
concept Matchable = requires(const Regex& re, Subject&& s) {
  re.match(std::forward<Subject>(s));
  re.search(std::forward<Subject>(s));
  re.fullmatch(std::forward<Subject>(s));
  re.finditer(std::forward<Subject>(s));
};
// Both forms of temporary string pick the deleted templates, which fit them better than a
// conversion to string_view does. A string_view is accepted although it is itself a temporary,
// because the text it points to belongs to someone else.
static_assert(!Matchable<std::string>);
static_assert(!Matchable<const std::string>);
static_assert(Matchable<std::string&>);
static_assert(Matchable<const std::string&>);
static_assert(Matchable<std::string_view>);
static_assert(Matchable<const char*>);

TEST(RegexMatch, AnchorsAtPosSearchesFullmatchesBothEnds) {
  EXPECT_FALSE(Regex("b").match("ab"));
  const auto at_one = Regex("b").match("ab", 1);
  ASSERT_TRUE(at_one);
  EXPECT_EQ(at_one->start(), 1);
  EXPECT_EQ(at_one->end(), 2);
  // `pos` moves where matching begins, not where the subject begins; cutting the string at `pos`
  // would make the first check find a match and the second find none.
  EXPECT_FALSE(Regex("^b").search("ab", 1));     // ^ is the real start, not pos
  EXPECT_TRUE(Regex("(?<=a)b").match("ab", 1));  // look-behind sees before pos

  const auto full = Regex("a|ab").fullmatch("ab");  // backtracks to the longer branch
  ASSERT_TRUE(full);
  EXPECT_EQ(full->group(), "ab");
  EXPECT_FALSE(Regex("a").fullmatch("ab"));
  EXPECT_TRUE(Regex("b").fullmatch("ab", 1));

  const auto found = Regex(R"(\d+)").search("ab 123 45");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->group(), "123");
  EXPECT_EQ(found->start(), 3);
}

TEST(RegexMatch, GroupsByNumberAndName) {
  // The search passes over "x", which has no dot after it. Nothing follows the table name with @,
  // so group 3 takes no part.
  const auto m = Regex(R"((?P<schema>\w+)\.(?P<table>\w+)(?:@(\w+))?)").search("x sales.orders y");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group_count(), 3u);
  EXPECT_EQ(m->group("schema"), "sales");
  EXPECT_EQ(m->group(2), "orders");
  EXPECT_EQ(m->group(3), "");
  EXPECT_EQ(m->group_opt(3), std::nullopt);
  EXPECT_EQ(m->start(3), -1);
  EXPECT_EQ(m->groups(),
            (std::vector<std::optional<std::string>>{"sales", "orders", std::nullopt}));
  // 4 is the first index past the three groups; group 3 is valid although it did not take part.
  EXPECT_THROW(m->group(4), OutOfRange);
  EXPECT_THROW(m->group("missing"), OutOfRange);
}

TEST(RegexMatch, NamedBackreference) {
  // The result is the quote character, not the quoted text, since the named group is the only
  // group and findall returns it.
  EXPECT_EQ(Regex(R"((?P<q>['"]).*?(?P=q))").findall("x \"a\" 'b'"), (Strings{"\"", "'"}));
}

TEST(RegexMatch, OffsetsAreBytes) {
  const auto m = Regex("b").search("\u00E9b");
  ASSERT_TRUE(m);
  // U+00E9 takes two bytes, so "b" starts at 2, where Python would say 1.
  EXPECT_EQ(m->start(), 2);
}

TEST(RegexFinditer, EmptyMatchesFollowPython) {
  using Spans = std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>;
  // "x" at 2-3 is followed by an empty match at 3: an empty match may touch the end of a non-empty
  // one.
  EXPECT_EQ(spans(Regex("x*").finditer("abxd")), (Spans{{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}}));
  // At 0 the empty \b comes first, then "a" from the same place, since a second empty match there
  // is barred. Position 1 is no boundary; 2 and 3 are, then "a" matches at 3-4 and the end is a
  // boundary again.
  EXPECT_EQ(Regex(R"(\b|a)").findall("ab a"), (Strings{"", "a", "", "", "a", ""}));
  EXPECT_EQ(Regex("|a").findall("a"), (Strings{"", "a", ""}));
  // Empty matches step over whole code points.
  EXPECT_EQ(spans(Regex("").finditer("\u00E9\U0001F600")), (Spans{{0, 0}, {2, 2}, {6, 6}}));
}

TEST(RegexFindall, GroupTextOrWholeMatch) {
  // In the first match (b)? takes no part, and findall shows it as "".
  EXPECT_EQ(Regex("a(b)?").findall("a ab"), (Strings{"", "b"}));
  EXPECT_EQ(Regex(R"(\d+)").findall("1 22 333"), (Strings{"1", "22", "333"}));
  EXPECT_EQ(Regex("(a)(b)?").findall_groups("a ab"), (std::vector<Strings>{{"a", ""}, {"a", "b"}}));
  EXPECT_EQ(Regex("a").findall_groups("aa"), (std::vector<Strings>{{"a"}, {"a"}}));
  EXPECT_THROW(Regex("(a)(b)").findall("ab"), InvalidValue);
}

TEST(RegexSub, TemplatesAsPython) {
  struct Case {
    std::string pattern, repl, subject, expected;
  };
  // In the first row the two dashes before "d" are the replaced "x" and the empty match right
  // after it. The octal row needs an explicit length of 5, because its expected text contains a
  // zero byte and U+00FF takes two bytes.
  const Case cases[] = {
      {"x*", "-", "abxd", "-a-b--d-"},
      {"", "-", "\u00E9\U0001F600", "-\u00E9-\U0001F600-"},
      {R"((?P<w>\w+)@(\w+))", R"(\2 at \g<w> \g<0>)", "joe@site, ann@host",
       "site at joe joe@site, host at ann ann@host"},
      {"a", R"(\n\t\\)", "xa", "x\n\t\\"},
      {"(a)|b", R"([\1])", "ab", "[a][]"},
      {"(?P<a>b)(c)?", R"(\g<1>\g<2>!)", "abc", "abc!"},
      {"b", R"(\012\0\01\377)", "b", std::string("\n\0\x01\xC3\xBF", 5)},
      {"b", R"(\&)", "b", R"(\&)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Regex(c.pattern).sub(c.repl, c.subject), c.expected) << c.pattern << " " << c.repl;
  }
  // Two-digit group numbers.
  const Regex ten("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)");
  // \10 takes both digits and gives "j", group 10, rather than group 1 and a "0"; the \1 after it
  // gives "a".
  EXPECT_EQ(ten.sub(R"(\10\1)", "abcdefghij"), "ja");
}

TEST(RegexSub, CountLimitsReplacements) {
  EXPECT_EQ(Regex("a").sub("b", "aaaa", 2), "bbaa");
  EXPECT_EQ(Regex("a").sub("b", "aaaa"), "bbbb");
}

TEST(RegexSub, BadTemplatesFailLikePython) {
  struct Case {
    std::string repl, message;
  };
  // Positions differ by kind of error: bad escapes and octal values point at the backslash, a
  // numeric reference at its first digit, and faults inside \g<...> at the start of the name.
  const Case cases[] = {
      {R"(\12)", "invalid group reference 12 at position 1"},
      {R"(\q)", "bad escape \\q at position 0"},
      {R"(\x41)", "bad escape \\x at position 0"},
      {R"(\g<1)", "missing >, unterminated name at position 3"},
      {R"(\g<>)", "missing group name at position 3"},
      {R"(\g<1a>)", "bad character in group name '1a' at position 3"},
      {R"(\g<9>)", "invalid group reference 9 at position 3"},
      {R"(\g1)", "missing < at position 2"},
      {"x\\", "bad escape (end of pattern) at position 1"},
      {R"(\777)", "octal escape value \\777 outside of range 0-0o377 at position 0"},
  };
  // Two groups, so the references 12 and 9 are both out of range.
  const Regex re("(?P<a>b)(c)?");
  for (const Case& c : cases) {
    try {
      re.sub(c.repl, "abc");
      // Reached only when `sub` did not throw; it records a failure and lets the remaining rows
      // run.
      ADD_FAILURE() << "no error for " << c.repl;
    } catch (const InvalidValue& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // An unknown name has its own error type, unlike the malformed templates above.
  EXPECT_THROW(re.sub(R"(\g<zz>)", "abc"), OutOfRange);
  EXPECT_THROW(re.sub(R"(\q)", "no match here"), InvalidValue);  // checked before matching
}

TEST(RegexSub, Callback) {
  const Regex re(R"(\d+)");
  const auto doubled = [](const Match& m) { return std::to_string(std::stoi(m.group()) * 2); };
  EXPECT_EQ(re.sub(doubled, "a1 b22 c3"), "a2 b44 c6");
  EXPECT_EQ(re.sub(doubled, "a1 b22 c3", 1), "a2 b22 c3");
}

TEST(RegexSplit, KeepsGroupsAndSplitsOnEmptyMatches) {
  // The matches are empty at 0, "x" at 1-2, then empty at 2, 3 and 4. The pieces between them are
  // "", "a", "", "b", "c" and the empty rest.
  EXPECT_EQ(Regex("x*").split("axbc"), (Strings{"", "a", "", "b", "c", ""}));
  // Each separator adds both groups, so the one that did not match leaves a "" beside the one that
  // did.
  EXPECT_EQ(Regex("(,)|(;)").split("a,b;c"), (Strings{"a", ",", "", "b", "", ";", "c"}));
  EXPECT_EQ(Regex(",").split("a,b,c,d", 2), (Strings{"a", "b", "c,d"}));
  EXPECT_EQ(Regex(R"(\b)").split("a b"), (Strings{"", "a", " ", "b", ""}));
  // Five matches, at 0-1, 1-1, 2-3, 3-3 and 4-4, each add a piece and the group's text; with the
  // remainder that makes 11 items.
  EXPECT_EQ(Regex(R"((\s*))").split(" a b"),
            (Strings{"", " ", "", "", "a", " ", "", "", "b", "", ""}));
  // An empty subject still yields one piece, not an empty list.
  EXPECT_EQ(Regex(",").split(""), (Strings{""}));
}

TEST(RegexUnicode, ClassesAndCaseFollowPythonStrPatterns) {
  // \w takes in numeric characters such as U+00BD as well as letters and the digits of other
  // scripts.
  EXPECT_EQ(Regex(R"(\w+)").findall("Stra\u00DFe \u00FCber_2 \u00BD x\u0663"),
            (Strings{"Stra\u00DFe", "\u00FCber_2", "\u00BD", "x\u0663"}));
  EXPECT_EQ(Regex(R"(\d)").findall("1\u0663\u06F4x"), (Strings{"1", "\u0663", "\u06F4"}));
  // The literal is split after \x1c because "b" is a hex digit and would otherwise become part of
  // the escape.
  EXPECT_EQ(Regex(R"(\s)").findall("a\x1c"
                                   "b\u0085c\u3000d\u00A0"),
            (Strings{"\x1c", "\u0085", "\u3000", "\u00A0"}));
  // The wider meaning of \s has to hold inside a character class too.
  EXPECT_EQ(Regex(R"([\s,]+)").findall("a,\x1c b"), (Strings{",\x1c "}));
  EXPECT_EQ(Regex(R"(\S+)").findall("a\x1f"
                                    "b c"),
            (Strings{"a", "b", "c"}));
  EXPECT_EQ(Regex(R"(\w+)", RE_ASCII).findall("Stra\u00DFe \u00FCber"),
            (Strings{"Stra", "e", "ber"}));
  // In ASCII mode \x1c is not white space, so only the real space is found; compare the Unicode \s
  // above.
  EXPECT_EQ(Regex(R"(\s)", RE_ASCII).findall("a\x1c b"), (Strings{" "}));
  // Each character is matched whole, not byte by byte, although all three take several bytes in
  // UTF-8.
  EXPECT_EQ(Regex(R"(\S)", RE_ASCII).findall("\u212A\u3000\u00E9"),
            (Strings{"\u212A", "\u3000", "\u00E9"}));
  EXPECT_EQ(Regex(R"(\W)", RE_ASCII).findall("\u00E9 a"), (Strings{"\u00E9", " "}));
  EXPECT_EQ(Regex(R"(\D)", RE_ASCII).findall("\u06631"), (Strings{"\u0663"}));
  // Ignoring case here uses Unicode folding: U+1E9E pairs with U+00DF, the Kelvin sign U+212A with
  // "k", and both forms of small sigma with the capital.
  EXPECT_EQ(Regex("stra(ss|\u00DF)e", RE_IGNORECASE).findall("STRA\u1E9EE"), (Strings{"\u1E9E"}));
  EXPECT_EQ(Regex("k", RE_IGNORECASE).findall("\u212A"), (Strings{"\u212A"}));
  EXPECT_EQ(Regex("\u03C3", RE_IGNORECASE).findall("\u03A3\u03C2"), (Strings{"\u03A3", "\u03C2"}));
  EXPECT_EQ(Regex(R"(\u00e9|\U0001F600)").findall("\u00E9\U0001F600"),
            (Strings{"\u00E9", "\U0001F600"}));
}

TEST(RegexUnicode, InvalidUtf8SubjectNeverMatchesButDoesNotFail) {
  // The bad byte is skipped and matching goes on behind it, so "b" is still found.
  EXPECT_EQ(Regex(".").findall("a\xFF"
                               "b"),
            (Strings{"a", "b"}));
}

TEST(RegexFlags, MapToPythonMeanings) {
  EXPECT_EQ(Regex(R"(^\w)", RE_MULTILINE).findall("a\nb"), (Strings{"a", "b"}));
  EXPECT_EQ(Regex(R"(^\w)").findall("a\nb"), (Strings{"a"}));
  // The two matches are at 0 and at 2, the latter after the newline that ends the subject.
  EXPECT_EQ(Regex("^", RE_MULTILINE).findall("a\n").size(), 2u);  // also after the last newline
  EXPECT_EQ(Regex(".", RE_DOTALL).findall("a\nb"), (Strings{"a", "\n", "b"}));
  // Only "\n" ends a line, so the dot matches "\r".
  EXPECT_EQ(Regex(".").findall("a\r\nb"), (Strings{"a", "\r", "b"}));
  // The bracket stands in a comment and must not be taken as the start of a character class. The
  // next check does the same with the flag set inside the pattern, where the space in [ ] still
  // counts.
  EXPECT_EQ(Regex("a b # comment [", RE_VERBOSE).findall("ab"), (Strings{"ab"}));
  EXPECT_EQ(Regex("(?x) a [ ] b # [").findall("a b"), (Strings{"a b"}));
  EXPECT_EQ(Regex("SELECT", RE_IGNORECASE).findall("select Select"), (Strings{"select", "Select"}));
}

TEST(RegexSyntax, PythonSpellingsPcre2ReadsDifferently) {
  EXPECT_FALSE(Regex(R"(a\Z)").search("a\n"));  // \Z is the very end in Python
  // $ does match before a final newline, which is what sets it apart from \Z.
  EXPECT_TRUE(Regex(R"(a$)").search("a\n"));
  EXPECT_FALSE(Regex(R"(\B)").search(""));  // Python's \B never matches an empty subject
  EXPECT_EQ(Regex(R"(\B)").findall("ab"), (Strings{""}));
  // {,2} means zero to two: "aa" at 0-2, "a" at 2-3, then an empty match at the end. Read as
  // literal text it would find nothing here.
  EXPECT_EQ(Regex("a{,2}").findall("aaa"), (Strings{"aa", "a", ""}));
  // The backslash is itself escaped, so the Z after it is a plain letter and not the \Z anchor;
  // likewise the "s" in the next check.
  EXPECT_EQ(Regex(R"([\\Z]+)").findall("a\\Z"), (Strings{"\\Z"}));
  EXPECT_EQ(Regex(R"(\\s)").findall("a\\s b"), (Strings{"\\s"}));
  EXPECT_EQ(Regex(R"(a(?#[ comment)b)").findall("ab"), (Strings{"ab"}));
}

TEST(RegexErrors, BadPatternThrowsValueErrorWithPosition) {
  // In the last row \s is rewritten before compiling, so position 3 comes out right only if the
  // offset is carried back to the pattern as the caller wrote it.
  const std::pair<std::string, std::string> cases[] = {
      {"(", "missing closing parenthesis at position 1"},
      {"a)", "unmatched closing parenthesis at position 1"},
      {"[a", "missing terminating ] for character class at position 2"},
      {R"(\s(\q))", "unrecognized character follows \\ at position 3"},
  };
  for (const auto& [pattern, message] : cases) {
    try {
      Regex re(pattern);
      ADD_FAILURE() << "no error for " << pattern;
    } catch (const InvalidValue& e) {
      EXPECT_EQ(std::string(e.what()), message) << pattern;
    }
  }
  // A group name may be used once only, as in Python.
  EXPECT_THROW(Regex("(?P<n>a)(?P<n>b)"), InvalidValue);
}

TEST(RegexEscape, EscapesPythonsSpecialSet) {
  // The underscore, the non-ASCII letter and the punctuation after it must come through without a
  // backslash.
  EXPECT_EQ(regex_escape("a.b*c(d)[e]{f}?+-|^$\\&~# \t\n\r\v\f_\u00E9/%!\"=<>:"),
            "a\\.b\\*c\\(d\\)\\[e\\]\\{f\\}\\?\\+\\-\\|\\^\\$\\\\\\&\\~\\#\\ \\\t\\\n\\\r\\\v\\\f_"
            "\u00E9/%!\"=<>:");
  const std::string tricky = "a.b(c)[d]{1,2}|x\\y #z";
  // RE_VERBOSE drops bare spaces and reads # as the start of a comment, so this matches only if
  // both were escaped.
  const auto m = Regex(regex_escape(tricky), RE_VERBOSE).fullmatch(tricky);
  EXPECT_TRUE(m);
}

TEST(RegexThreads, OneRegexSharedByThreads) {
  const Regex re(R"((?P<k>\w+)=(?P<v>\d+))");
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // The first calls to match and fullmatch can come from several threads at once, so the
  // compilation on first use is exercised along with the shared matching.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string text = "k" + std::to_string(t) + "=" + std::to_string(i) + " x=1";
        // `text` is a named variable because the match views it and is read further down; a
        // temporary would not compile.
        const auto m = re.match(text);
        const auto full = re.fullmatch("a=1");
        // Two matches are expected in the text: the k pair and "x=1".
        if (!m || m->group("v") != std::to_string(i) || !full ||
            re.findall_groups(text).size() != 2) {
          ++failures;
        }
      }
    });
  }
  // All threads are joined before the count is read; the workers only count failures, and the
  // assertion runs here.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace ostrel
