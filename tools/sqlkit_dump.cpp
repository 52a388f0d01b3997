// Conformance driver: reads JSONL {"sql": ..., "mode"?: "errors"} on stdin and writes one JSONL
// result per line, in the form the conformance corpus holds for the reference.
//   sqlkit-dump DIALECT     ("generic" for the default dialect)
// Normal mode: {"ok", "error"?, "trees": [dump|null], "out": [sql|null]} from a parse at the
// default error level. Errors mode: {"errors", "descriptions", "logged"}: the error count of a
// parse at RAISE (999 for a failure that is no parse error), then the lines a parse at WARN logs.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tokens/utf8.hpp"
#include "sqlkit/tree/json_string.hpp"

namespace {

using Json = nlohmann::json;
constexpr int kNotAParseError = 999;

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Builds one output line. Texts go through the tree dump's JSON escaping; the rare text that is
// not valid UTF-8 gets the replacement characters a JSON library writes for it.
class JsonLine {
 public:
  JsonLine& key(std::string_view name) {
    separate();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    fresh_ = true;
    return *this;
  }
  JsonLine& text(std::string_view value) {
    separate();
    if (valid_utf8(value)) {
      sqlkit::append_json_string(out_, value);
    } else {
      out_ += Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return *this;
  }
  JsonLine& raw(std::string_view value) {
    separate();
    out_ += value;
    return *this;
  }
  JsonLine& open(char bracket) {
    separate();
    out_ += bracket;
    fresh_ = true;
    return *this;
  }
  JsonLine& close(char bracket) {
    out_ += bracket;
    fresh_ = false;
    return *this;
  }
  std::string& line() { return out_; }

 private:
  void separate() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  static bool valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
      uint64_t eight;
      if (i + 8 <= s.size() && (std::memcpy(&eight, s.data() + i, 8), !(eight & kHighBits))) {
        i += 8;
        continue;
      }
      if (static_cast<unsigned char>(s[i]) < 0x80) {
        ++i;
        continue;
      }
      const size_t n = sqlkit::tokens_detail::code_point_length(s, i);
      if (n == 1) return false;
      i += n;
    }
    return true;
  }

  static constexpr uint64_t kHighBits = 0x8080808080808080ull;
  std::string out_;
  bool fresh_ = true;
};

// The string fields of one input line, a flat JSON object of strings as the conformance script
// writes it. Anything else is rejected rather than guessed at.
class InputLine {
 public:
  explicit InputLine(std::string_view line) : s_(line) {
    expect('{');
    if (peek() == '}') return;
    while (true) {
      std::string name = string();
      expect(':');
      fields_.emplace_back(std::move(name), string());
      if (peek() == '}') break;
      expect(',');
    }
  }

  std::string get(std::string_view name) const {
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
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    if (i_ >= s_.size()) fail();
    return s_[i_];
  }
  void expect(char c) {
    if (peek() != c) fail();
    ++i_;
  }
  unsigned hex4() {
    if (i_ + 4 > s_.size()) fail();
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
  std::string string() {
    expect('"');
    std::string out;
    while (true) {
      const size_t run = i_;
      while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\\') ++i_;
      out.append(s_.substr(run, i_ - run));
      if (i_ >= s_.size()) fail();
      if (s_[i_++] == '"') return out;
      if (i_ >= s_.size()) fail();
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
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
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(i_, 2) == "\\u") {
            i_ += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low >= 0xE000) fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          // A lone surrogate has no UTF-8 form: it becomes U+FFFD.
          ostrel::text::append_utf8(out, cp);
          break;
        }
        default:
          fail();
      }
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::vector<std::pair<std::string, std::string>> fields_;
};

void dump_case(JsonLine& out, const std::string& sql, const sqlkit::Dialect& dialect) {
  std::vector<std::string> trees;
  std::vector<std::string> sqls;
  std::vector<bool> empty;
  try {
    sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect);
    for (sqlkit::Expr* statement : parsed.statements) {
      empty.push_back(statement == nullptr);
      if (statement == nullptr) continue;
      trees.push_back(statement->dump());
      // The tree is not needed after this, so the generator may change it in place.
      sqls.push_back(sqlkit::generate(statement, dialect, {}, false));
    }
  } catch (const std::exception& e) {
    out.open('{').key("ok").raw("false").key("error").text(first_line(e.what())).close('}');
    return;
  }
  out.open('{').key("ok").raw("true");
  for (auto [name, texts] : {std::pair{"trees", &trees}, std::pair{"out", &sqls}}) {
    out.key(name).open('[');
    size_t next = 0;
    for (bool is_empty : empty) {
      if (is_empty) {
        out.raw("null");
      } else {
        out.text((*texts)[next++]);
      }
    }
    out.close(']');
  }
  out.close('}');
}

void errors_case(JsonLine& out, const std::string& sql, const sqlkit::Dialect& dialect) {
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
  std::string line;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    if (line.empty()) continue;
    std::optional<InputLine> input;
    try {
      input.emplace(line);
    } catch (const std::runtime_error& e) {
      std::cerr << "sqlkit-dump: line " << number << ": " << e.what() << "\n";
      return 2;
    }
    const std::string sql = input->get("sql");
    const bool errors_mode = input->get("mode") == "errors";
    JsonLine out;
    if (errors_mode) {
      errors_case(out, sql, dialect);
    } else {
      dump_case(out, sql, dialect);
    }
    out.line() += '\n';
    std::cout << out.line();
  }
  return 0;
}
