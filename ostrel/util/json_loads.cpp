// A reader for the JSON Python writes, non-finite numbers included, which nlohmann refuses.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json_loads.hpp"
#include "ostrel/util/json_members.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel {
namespace {

// Deeper input is refused rather than risking the stack.
constexpr int MAX_DEPTH = 1000;

// Recursive-descent reader over a view, with `pos_` as the one cursor. Each value method starts
// with the cursor on the first character of its value and leaves it just past the last. Errors are
// thrown from the point of failure and no partial result is returned.
class PythonJsonReader {
 public:
  explicit PythonJsonReader(std::string_view text) : text_(text) {}

  // Accepts exactly one value with optional space around it: "1 2" fails as extra data at char 2.
  Json read() {
    skip_space();
    Json value = read_value(0);
    skip_space();
    if (pos_ != text_.size()) fail("Extra data");
    return value;
  }

 private:
  // Reports the cursor as a byte offset, so callers that want an earlier position move `pos_` back
  // first.
  [[noreturn]] void fail(std::string_view what) const {
    throw InvalidValue(std::string(what) + ": char " + std::to_string(pos_));
  }

  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  // Moves the cursor only on a match. It tests a prefix, not a whole word: "nullx" reads as null
  // and leaves the x for the caller to reject.
  bool take(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Json read_value(int depth) {
    // The outermost value has depth 0, so depth 1000 is still read and 1001 is refused.
    if (depth > MAX_DEPTH) fail("Nesting too deep");
    if (pos_ >= text_.size()) fail("Expecting value");
    switch (text_[pos_]) {
      case '{':
        return read_object(depth);
      case '[':
        return read_array(depth);
      case '"':
        return read_string();
      default:
        break;
    }
    if (take("null")) return nullptr;
    if (take("true")) return true;
    if (take("false")) return false;
    if (take("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (take("Infinity")) return std::numeric_limits<double>::infinity();
    // Must come before read_number, which would take the minus sign and then fail for want of
    // digits.
    if (take("-Infinity")) return -std::numeric_limits<double>::infinity();
    return read_number();
  }

  Json read_object(int depth) {
    ++pos_;
    Json object = Json::object();
    ObjectMembers members(object);
    skip_space();
    // The empty object is settled here because the loop below insists on a member. That also
    // refuses a trailing comma: {"a":1,} fails at char 7, where a quote is expected.
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return object;
    }
    while (true) {
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != '"') {
        fail("Expecting property name enclosed in double quotes");
      }
      std::string key = read_string();
      skip_space();
      if (pos_ >= text_.size() || text_[pos_] != ':') fail("Expecting ':' delimiter");
      ++pos_;
      skip_space();
      Json value = read_value(depth + 1);
      members.member(std::move(key)) = std::move(value);
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return object;
      }
      fail("Expecting ',' delimiter");
    }
  }

  Json read_array(int depth) {
    ++pos_;
    Json array = Json::array();
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return array;
    }
    while (true) {
      skip_space();
      // After a comma a value is required, so "[1,]" fails at the bracket with "Expecting value".
      array.push_back(read_value(depth + 1));
      skip_space();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return array;
      }
      fail("Expecting ',' delimiter");
    }
  }

  unsigned read_hex4() {
    // Checking the length once up front lets the loop index four characters without further tests.
    if (pos_ + 4 > text_.size()) fail("Invalid \\uXXXX escape");
    unsigned unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail("Invalid \\uXXXX escape");
      }
    }
    return unit;
  }

  std::string read_string() {
    ++pos_;
    std::string out;
    while (true) {
      const std::size_t run = pos_;
      // Ordinary characters are gathered as a run and appended in one go. The unsigned cast
      // matters where char is signed: UTF-8 bytes from 0x80 up would otherwise compare as negative
      // and be taken for control characters.
      while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\\' &&
             static_cast<unsigned char>(text_[pos_]) >= 0x20) {
        ++pos_;
      }
      out.append(text_.substr(run, pos_ - run));
      if (pos_ >= text_.size()) fail("Unterminated string starting at");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c != '\\') fail("Invalid control character at");
      ++pos_;
      if (pos_ >= text_.size()) fail("Unterminated string starting at");
      const char escape = text_[pos_++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          append_unicode_escape(out);
          break;
        default:
          fail("Invalid \\escape");
      }
    }
  }

  void append_unicode_escape(std::string& out) {
    char32_t cp = read_hex4();
    // A high surrogate is joined with the escape right after it, if that holds a low one.
    if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
      const std::size_t mark = pos_;
      pos_ += 2;
      const unsigned low = read_hex4();
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      } else {
        pos_ = mark;
      }
    }
    text::append_utf8(out, cp);  // a lone surrogate becomes U+FFFD
  }

  // Scans the extent of the number first and converts it afterwards, noting whether a fraction or
  // exponent makes it a float.
  Json read_number() {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const std::size_t int_start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    const std::size_t int_digits = pos_ - int_start;
    // Refuses a missing integer part and leading zeros, such as "-" or "01", with the error placed
    // at the number's start.
    if (int_digits == 0 || (int_digits > 1 && text_[int_start] == '0')) {
      pos_ = start;
      fail("Expecting value");
    }
    bool is_float = false;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      const std::size_t dot = pos_++;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      if (pos_ == dot + 1) {
        pos_ = dot;  // "1." ends the number at the point, as Python reads it
      } else {
        is_float = true;
      }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      const std::size_t mark = pos_++;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      const std::size_t digits = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      if (pos_ == digits) {
        // An exponent without digits is left unread: "1e+" yields 1 and the cursor returns to the
        // "e", which the caller then rejects.
        pos_ = mark;
      } else {
        is_float = true;
      }
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // Integers keep the narrowest fit: signed 64-bit first, then unsigned, so 9223372036854775808
    // stays exact. Larger values, and negatives below the signed range, which the unsigned parse
    // refuses for their sign, fall through to double.
    if (!is_float) {
      std::int64_t signed_value = 0;
      if (std::from_chars(first, last, signed_value).ec == std::errc()) return signed_value;
      std::uint64_t unsigned_value = 0;
      if (std::from_chars(first, last, unsigned_value).ec == std::errc()) return unsigned_value;
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // The copy gives strtod the terminator it needs, since the view may run on past the number.
    if (result.ec == std::errc::result_out_of_range) {
      // strtod gives the infinity or the zero that Python's float() gives.
      return std::strtod(std::string(first, last).c_str(), nullptr);
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// The view is needed only during the call, because strings are built as copies.
Json json_loads(std::string_view text) { return PythonJsonReader(text).read(); }

}  // namespace ostrel
