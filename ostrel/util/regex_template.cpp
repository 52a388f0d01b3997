// re.sub replacement templates, parsed with Python's rules and errors.
#include "ostrel/util/errors.hpp"
#include "ostrel/util/regex_detail.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::regex_detail {
namespace {

// Plain range tests keep these independent of the locale and false for the bytes of non-ASCII
// characters.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Python's str.isidentifier, with every non-ASCII code point taken as a letter.
bool is_identifier(std::string_view name) {
  if (name.empty() || is_digit(name[0])) return false;
  for (char c : name) {
    if (!is_ascii_letter(c) && !is_digit(c) && c != '_' && static_cast<unsigned char>(c) < 0x80) {
      return false;
    }
  }
  return true;
}

// Reads the template left to right with `i_` at the next unread byte, collecting literals and
// group references in `parts_`. Use one parser per template: `run` moves the parts out. It keeps
// only a view and a reference, so the template and the code must outlive it.
class TemplateParser {
 public:
  TemplateParser(std::string_view repl, const RegexCode& code) : repl_(repl), code_(code) {}

  std::vector<TemplatePart> run() {
    while (i_ < repl_.size()) {
      const std::size_t backslash = repl_.find('\\', i_);
      if (backslash == std::string_view::npos) {
        literal(repl_.substr(i_));
        break;
      }
      // Empty when two escapes are adjacent; `literal` then adds nothing.
      literal(repl_.substr(i_, backslash - i_));
      i_ = backslash;
      escape();
    }
    return std::move(parts_);
  }

 private:
  void escape() {
    const std::size_t at = i_;
    if (at + 1 >= repl_.size()) fail("bad escape (end of pattern)", at);
    const char c = repl_[at + 1];
    // The cursor is moved past the escape letter before the handlers run, so they read from what
    // follows it; `at` stays on the backslash for error positions.
    i_ = at + 2;
    if (c == 'g') return named_group();
    // Has to come before the digit test: \0 starts an octal value, and the whole match is written
    // \g<0>.
    if (c == '0') return octal();
    if (is_digit(c)) return numbered_group(at);
    switch (c) {
      case 'a':
        return literal("\a");
      case 'b':
        return literal("\b");
      case 'f':
        return literal("\f");
      case 'n':
        return literal("\n");
      case 'r':
        return literal("\r");
      case 't':
        return literal("\t");
      case 'v':
        return literal("\v");
      case '\\':
        return literal("\\");
      default:
        break;
    }
    if (is_ascii_letter(c)) fail(std::string("bad escape \\") + c, at);
    // \& stays \&. For a non-ASCII character this takes the backslash and the first byte only; the
    // other bytes follow as ordinary text and join the same literal part.
    literal(repl_.substr(at, 2));  // other escapes keep their backslash
  }

  // \g<name> or \g<number>
  void named_group() {
    if (i_ >= repl_.size() || repl_[i_] != '<') fail("missing <", i_);
    const std::size_t name_at = ++i_;
    const std::size_t close = repl_.find('>', name_at);
    if (close == std::string_view::npos) fail("missing >, unterminated name", name_at);
    const std::string name(repl_.substr(name_at, close - name_at));
    if (name.empty()) fail("missing group name", name_at);
    i_ = close + 1;
    // A name starting with a digit is no identifier, so "1" goes on to the number loop below, and
    // "1a" fails there at the "a".
    if (is_identifier(name)) {
      const auto index = code_.group_index(name);
      if (!index) throw OutOfRange("unknown group name '" + name + "'");
      return group(*index, name_at);
    }
    std::size_t index = 0;
    for (char c : name) {
      if (!is_digit(c)) fail("bad character in group name '" + name + "'", name_at);
      // The cap keeps a long run of digits from overflowing. It is far above PCRE2's largest group
      // count, so `group` still rejects the number.
      index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(c - '0'), 1u << 30);
    }
    group(index, name_at);
  }

  // \0, \0o, \0oo: a code point by octal value
  void octal() {
    unsigned value = 0;
    // At most two digits are taken after the zero: \012 is 1 * 8 + 2 = 10, a newline, and any
    // digit after that is literal text.
    for (int n = 0; n < 2 && i_ < repl_.size() && is_octal(repl_[i_]); ++n, ++i_) {
      value = value * 8 + static_cast<unsigned>(repl_[i_] - '0');
    }
    code_point(value);
  }

  // \d or \dd: a group; \ooo with three octal digits: a code point
  void numbered_group(std::size_t at) {
    const char first = repl_[at + 1];
    std::size_t index = static_cast<std::size_t>(first - '0');
    if (i_ < repl_.size() && is_digit(repl_[i_])) {
      const char second = repl_[i_++];
      // Three octal digits win over a two-digit group: \377 is 3 * 64 + 7 * 8 + 7 = 255, while \10
      // followed by a backslash is group 10. In \189 the 8 is not octal, so it is group 18 and
      // then a literal "9".
      if (is_octal(first) && is_octal(second) && i_ < repl_.size() && is_octal(repl_[i_])) {
        const char third = repl_[i_++];
        const unsigned value =
            static_cast<unsigned>((first - '0') * 64 + (second - '0') * 8 + (third - '0'));
        // The limit is 255; \400 would be 256 and is refused, with the error placed at the
        // backslash.
        if (value > 0377) {
          fail("octal escape value \\" + std::string(repl_.substr(at + 1, 3)) +
                   " outside of range 0-0o377",
               at);
        }
        return code_point(value);
      }
      index = index * 10 + static_cast<std::size_t>(second - '0');
    }
    // The position given is that of the first digit, not the backslash, so a bad \12 at the start
    // reports position 1.
    group(index, at + 1);
  }

  void group(std::size_t index, std::size_t at) {
    // Index 0 passes, as it is the whole match. Checking here lets `sub` use the stored index
    // without a range error.
    if (index > code_.capture_count) {
      fail("invalid group reference " + std::to_string(index), at);
    }
    parts_.push_back({"", index});
  }

  void code_point(unsigned value) {
    std::string text;
    // Written as UTF-8, so \377 becomes the two bytes of U+00FF and not a single byte 0xFF.
    text::append_utf8(text, static_cast<char32_t>(value));
    literal(text);
  }

  void literal(std::string_view text) {
    if (text.empty()) return;
    // Adjacent literals are merged, so two literal parts do not follow each other, however many
    // escapes the text was built from.
    if (parts_.empty() || parts_.back().group) parts_.push_back({"", std::nullopt});
    parts_.back().literal += text;
  }

  [[noreturn]] void fail(const std::string& message, std::size_t at) const {
    // Errors count code points, not bytes, so a non-ASCII character before the fault counts as
    // one.
    throw InvalidValue(message + " at position " +
                       std::to_string(text::code_point_index(repl_, at)));
  }

  std::string_view repl_;
  const RegexCode& code_;
  std::size_t i_ = 0;
  std::vector<TemplatePart> parts_;
};

}  // namespace

std::vector<TemplatePart> parse_template(std::string_view repl, const RegexCode& code) {
  return TemplateParser(repl, code).run();
}

}  // namespace ostrel::regex_detail
