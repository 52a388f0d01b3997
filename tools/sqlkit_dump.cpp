// Conformance driver: reads JSONL {"sql": ..., "mode"?: "errors"} on stdin and writes one JSONL
// result per line, in the form the conformance corpus holds for the reference.
//   sqlkit-dump DIALECT     ("generic" for the default dialect)
// Normal mode: {"ok", "error"?, "trees": [dump|null], "out": [sql|null]} from a parse at the
// default error level. Errors mode: {"errors", "descriptions", "logged"}: the error count of a
// parse at RAISE (999 for a failure that is no parse error), then the lines a parse at WARN logs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/utf8.hpp"
#include "sqlkit/tree/dump.hpp"
#include "sqlkit/tree/json_string.hpp"

namespace {

using Json = nlohmann::json;
constexpr int kNotAParseError = 999;

std::string first_line(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

// Where the first byte at or after `i` that is `a` or `b` stands (the size when none is).
size_t find_either(std::string_view s, size_t i, char a, char b) {
#ifdef __SSE2__
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (i < s.size() && s[i] != a && s[i] != b) ++i;
  return i;
}

// Where the first byte at or after `i` that is not ASCII stands (the size when none is).
size_t next_non_ascii(std::string_view s, size_t i) {
#ifdef __SSE2__
  const auto load = [&](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
  };
  const auto block_at = [&](size_t at) {
    return static_cast<unsigned>(_mm_movemask_epi8(load(at)));
  };
  // Four blocks at a time while none has a high bit: tree dumps are long and mostly ASCII.
  for (; i + 64 <= s.size(); i += 64) {
    const __m128i any =
        _mm_or_si128(_mm_or_si128(load(i), load(i + 16)), _mm_or_si128(load(i + 32), load(i + 48)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; i + 16 <= s.size(); i += 16) {
    if (const unsigned mask = block_at(i)) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
  if (i < s.size() && s.size() >= 16) {  // the rest, as the end of the last whole block
    const unsigned mask = block_at(s.size() - 16) >> (16 - (s.size() - i));
    return mask ? i + static_cast<size_t>(__builtin_ctz(mask)) : s.size();
  }
#endif
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool valid_utf8(std::string_view s) {
  for (size_t i = next_non_ascii(s, 0); i < s.size(); i = next_non_ascii(s, i)) {
    const size_t n = sqlkit::tokens_detail::code_point_length(s, i);
    if (n == 1) return false;
    i += n;
  }
  return true;
}

// The output, one line after the other in a buffer grown by hand and kept across lines. Texts go
// through the tree dump's JSON escaping; the rare text that is not valid UTF-8 gets the
// replacement characters a JSON library writes for it.
class JsonLines {
 public:
  JsonLines() { text_.resize(kRoom); }
  JsonLines& key(std::string_view name) {
    separate();
    put('"');
    put(name);
    put("\":");
    fresh_ = true;
    return *this;
  }
  JsonLines& text(std::string_view value) {
    separate();
    if (valid_utf8(value)) {
      reserve(sqlkit::json_string_capacity(value.size()));
      size_ = static_cast<size_t>(sqlkit::write_json_string(text_.data() + size_, value) -
                                  text_.data());
    } else {
      put(Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    return *this;
  }
  // A statement's tree dump, as text() of it would write it.
  JsonLines& tree(const sqlkit::Expr& statement) {
    separate();
    const size_t start = size_;
    put('"');
    size_ = sqlkit::write_nested_dump(text_, size_, statement);
    put('"');
    if (!valid_utf8(std::string_view(text_).substr(start, size_ - start))) {
      size_ = start;
      fresh_ = true;
      text(statement.dump());
    }
    return *this;
  }
  JsonLines& raw(std::string_view value) {
    separate();
    put(value);
    return *this;
  }
  JsonLines& open(char bracket) {
    separate();
    put(bracket);
    fresh_ = true;
    return *this;
  }
  JsonLines& close(char bracket) {
    put(bracket);
    fresh_ = false;
    return *this;
  }
  // Where the output stands, to drop what a failed case wrote.
  size_t mark() const { return size_; }
  void drop_back_to(size_t mark) {
    size_ = mark;
    fresh_ = true;
  }
  void end_line() {
    put('\n');
    fresh_ = true;
    if (size_ >= kFlushSize) flush();
  }
  void flush() {
    std::cout.write(text_.data(), static_cast<std::streamsize>(size_));
    std::cout.flush();
    size_ = 0;
  }

 private:
  // Written out once past half the room, so that a line seldom has to grow the buffer (and touch
  // fresh memory) before it is.
  static constexpr size_t kRoom = 1 << 16;
  static constexpr size_t kFlushSize = kRoom / 2;
  void separate() {
    if (!fresh_) put(',');
    fresh_ = false;
  }
  __attribute__((always_inline)) void put(char c) {
    reserve(1);
    text_[size_++] = c;
  }
  __attribute__((always_inline)) void put(std::string_view s) {
    reserve(s.size());
    std::memcpy(text_.data() + size_, s.data(), s.size());
    size_ += s.size();
  }
  __attribute__((always_inline)) void reserve(size_t n) {
    if (size_ + n > text_.size()) grow(n);
  }
  __attribute__((noinline)) void grow(size_t n) {
    text_.resize(std::max(text_.size() * 2, size_ + n));
  }

  std::string text_;
  size_t size_ = 0;
  bool fresh_ = true;
};

// The string fields of one input line, a flat JSON object of strings as the conformance script
// writes it. Anything else is rejected rather than guessed at. The values are decoded in place:
// an escape is never shorter than what it stands for, so the line itself holds them.
class InputLine {
 public:
  // Reads `line` in place of the one read before; the field list keeps its room.
  void read(std::span<char> line) {
    s_ = line.data();
    size_ = line.size();
    i_ = 0;
    fields_.clear();
    expect('{');
    if (peek() == '}') return;
    while (true) {
      std::string_view name = string();
      expect(':');
      fields_.emplace_back(name, string());
      if (peek() == '}') break;
      expect(',');
    }
  }

  std::string_view get(std::string_view name) const {
    for (const auto& [key, value] : fields_) {
      if (key == name) return value;
    }
    return "";
  }

 private:
  [[noreturn]] void fail() const {
    throw std::runtime_error("input line is not a JSON object of strings at byte " +
                             std::to_string(i_));
  }
  char peek() {
    while (i_ < size_ && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    if (i_ >= size_) fail();
    return s_[i_];
  }
  void expect(char c) {
    if (peek() != c) fail();
    ++i_;
  }
  unsigned hex4() {
    if (i_ + 4 > size_) fail();
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<unsigned>(c - '0');
      } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        v |= static_cast<unsigned>((c | 0x20) - 'a' + 10);
      } else {
        fail();
      }
    }
    return v;
  }
  char unescape(char e) {
    switch (e) {
      case '"':
      case '\\':
      case '/':
        return e;
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      default:
        fail();
    }
  }
  // The code point of a \u escape whose "\u" has been read, surrogate pairs joined, as UTF-8.
  std::string code_point() {
    unsigned cp = hex4();
    if (cp >= 0xD800 && cp < 0xDC00 && i_ + 2 <= size_ && s_[i_] == '\\' && s_[i_ + 1] == 'u') {
      i_ += 2;
      const unsigned low = hex4();
      if (low < 0xDC00 || low >= 0xE000) fail();
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    // A lone surrogate has no UTF-8 form: it becomes U+FFFD.
    std::string utf8;
    ostrel::text::append_utf8(utf8, cp);
    return utf8;
  }
  std::string_view string() {
    expect('"');
    const size_t start = i_;
    size_t end = i_;  // of the decoded text, which trails the reading
    const std::string_view line(s_, size_);
    while (true) {
      const size_t run = i_;
      i_ = find_either(line, i_, '"', '\\');
      if (i_ >= size_) fail();
      if (end != run) std::memmove(s_ + end, s_ + run, i_ - run);
      end += i_ - run;
      if (s_[i_++] == '"') return {s_ + start, end - start};
      if (i_ >= size_) fail();
      const char e = s_[i_++];
      if (e == 'u') {
        const std::string utf8 = code_point();
        std::memcpy(s_ + end, utf8.data(), utf8.size());
        end += utf8.size();
      } else {
        s_[end++] = unescape(e);
      }
    }
  }

  char* s_ = nullptr;
  size_t size_ = 0;
  size_t i_ = 0;
  std::vector<std::pair<std::string_view, std::string_view>> fields_;
};

// The lines of standard input, read a large block at a time. Each line is handed out as the part
// of the block it stands in, to be decoded where it is.
class InputLines {
 public:
  // The block is not cleared: pages a short input never reaches are never touched.
  InputLines() : block_(std::make_unique_for_overwrite<char[]>(kFirstRoom)), room_(kFirstRoom) {}
  // The next line, without its newline; nothing once the input is used up.
  std::optional<std::span<char>> next() {
    while (true) {
      char* newline = static_cast<char*>(std::memchr(block_.get() + begin_, '\n', end_ - begin_));
      if (newline != nullptr) return take(static_cast<size_t>(newline - block_.get()), 1);
      if (at_eof_) return begin_ < end_ ? std::optional(take(end_, 0)) : std::nullopt;
      refill();
    }
  }

 private:
  std::span<char> take(size_t line_end, size_t separator) {
    std::span<char> line(block_.get() + begin_, line_end - begin_);
    begin_ = line_end + separator;
    return line;
  }
  // Moves the partial line to the front, makes room for a longer one, and reads on.
  void refill() {
    std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (end_ == room_) {
      auto larger = std::make_unique_for_overwrite<char[]>(2 * room_);
      std::memcpy(larger.get(), block_.get(), end_);
      block_ = std::move(larger);
      room_ *= 2;
    }
    const size_t read = std::fread(block_.get() + end_, 1, room_ - end_, stdin);
    end_ += read;
    if (read == 0) at_eof_ = true;
  }

  static constexpr size_t kFirstRoom = 1 << 16;
  std::unique_ptr<char[]> block_;
  size_t room_;
  size_t begin_ = 0;  // the unread part is [begin_, end_)
  size_t end_ = 0;
  bool at_eof_ = false;
};

// `sqls` is scratch room for the generated texts, which are written after all the trees.
void dump_case(JsonLines& out, std::string_view sql, const sqlkit::Dialect& dialect,
               std::vector<std::optional<std::string>>& sqls) {
  const size_t line_start = out.mark();
  sqls.clear();
  try {
    sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect);
    out.open('{').key("ok").raw("true").key("trees").open('[');
    for (sqlkit::Expr* statement : parsed.statements) {
      if (statement == nullptr) {
        out.raw("null");
        sqls.emplace_back();
        continue;
      }
      out.tree(*statement);
      // The tree is not needed after this, so the generator may change it in place.
      sqls.emplace_back(sqlkit::generate_in_place(statement, dialect));
    }
  } catch (const std::exception& e) {
    out.drop_back_to(line_start);
    out.open('{').key("ok").raw("false").key("error").text(first_line(e.what())).close('}');
    return;
  }
  out.close(']').key("out").open('[');
  for (const std::optional<std::string>& text : sqls) {
    if (text) {
      out.text(*text);
    } else {
      out.raw("null");
    }
  }
  out.close(']').close('}');
}

void errors_case(JsonLines& out, std::string_view sql, const sqlkit::Dialect& dialect) {
  std::vector<std::string> descriptions;
  int count = 0;
  try {
    sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::RAISE);
  } catch (const sqlkit::ParseError& e) {
    count = static_cast<int>(e.errors.size());
    for (const auto& record : e.errors) descriptions.push_back(record.description);
  } catch (const sqlkit::TokenError& e) {
    count = kNotAParseError;
    descriptions.push_back(std::string("TokenError: ") + e.what());
  } catch (const std::exception&) {
    count = kNotAParseError;
  }
  std::vector<std::string> logged;
  try {
    sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::WARN, &logged);
  } catch (const std::exception&) {
    // A tokenizer failure logs nothing beyond what was collected.
  }
  out.open('{').key("errors").raw(std::to_string(count));
  for (auto [name, texts] :
       {std::pair{"descriptions", &descriptions}, std::pair{"logged", &logged}}) {
    out.key(name).open('[');
    for (const std::string& text : *texts) out.text(text);
    out.close(']');
  }
  out.close('}');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sqlkit-dump DIALECT < cases.jsonl\n";
    return 2;
  }
  std::string name = argv[1];
  const sqlkit::Dialect& dialect = sqlkit::Dialect::get_or_raise(name == "generic" ? "" : name);
  std::ios::sync_with_stdio(false);
  InputLines lines;
  JsonLines out;
  InputLine input;
  std::vector<std::optional<std::string>> generated;  // one case's, kept for its room
  int number = 0;
  while (std::optional<std::span<char>> line = lines.next()) {
    ++number;
    if (line->empty()) continue;
    try {
      input.read(*line);
    } catch (const std::runtime_error& e) {
      out.flush();
      std::cerr << "sqlkit-dump: line " << number << ": " << e.what() << "\n";
      return 2;
    }
    const std::string_view sql = input.get("sql");
    if (input.get("mode") == "errors") {
      errors_case(out, sql, dialect);
    } else {
      dump_case(out, sql, dialect, generated);
    }
    out.end_line();
  }
  out.flush();
  return 0;
}
