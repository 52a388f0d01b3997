// Python `re` syntax that PCRE2 reads differently, rewritten before compiling.
#include "ostrel/util/regex_detail.hpp"

namespace ostrel::regex_detail {
namespace {

// Python's extra white space below U+0020 that PCRE2's Unicode \s leaves out.
constexpr std::string_view EXTRA_SPACE = "\\x1c-\\x1f";

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool hex_run(std::string_view s, std::size_t from, std::size_t count) {
  if (s.size() - from < count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!is_hex(s[i])) return false;
  }
  return true;
}

// A pattern opening with global inline flags such as "(?x)" or "(?ix)" asks for verbose mode.
bool has_leading_verbose_flag(std::string_view p) {
  if (!p.starts_with("(?")) return false;
  bool verbose = false;
  for (std::size_t i = 2; i < p.size(); ++i) {
    const char c = p[i];
    if (c == ')') return verbose;
    if (std::string_view("aiLmsux").find(c) == std::string_view::npos) return false;
    verbose = verbose || c == 'x';
  }
  return false;
}

// The length of "{,n}" at `pos`, or 0 when something else starts there.
std::size_t open_lower_bound_repeat(std::string_view p, std::size_t pos) {
  if (p.substr(pos, 2) != "{,") return 0;
  std::size_t i = pos + 2;
  while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
  if (i == pos + 2 || i >= p.size() || p[i] != '}') return 0;
  return i + 1 - pos;
}

class Translator {
 public:
  Translator(std::string_view pattern, bool verbose, bool unicode)
      : p_(pattern), verbose_(verbose || has_leading_verbose_flag(pattern)), unicode_(unicode) {}

  TranslatedPattern run() {
    while (i_ < p_.size()) step();
    return std::move(out_);
  }

 private:
  void step() {
    const char c = p_[i_];
    if (c == '\\' && i_ + 1 < p_.size()) return escape();
    if (in_class_) {
      if (c == ']') in_class_ = false;
      return copy(1);
    }
    if (c == '[') return open_class();
    if (p_.substr(i_).starts_with("(?#")) return copy_through(')');
    if (verbose_ && c == '#') return copy_through('\n');
    if (const std::size_t n = open_lower_bound_repeat(p_, i_)) {
      emit("{0", i_);
      ++i_;
      return copy(n - 1);
    }
    copy(1);
  }

  void escape() {
    const char c = p_[i_ + 1];
    if (c == 'Z' && !in_class_) return replace(2, "\\z");
    // Python's \B never matches in an empty subject.
    if (c == 'B' && !in_class_) return replace(2, "(?!\\A\\z)\\B");
    if (c == 'u' && hex_run(p_, i_ + 2, 4)) return hex_escape(4);
    if (c == 'U' && hex_run(p_, i_ + 2, 8)) return hex_escape(8);
    if (unicode_ && c == 's') {
      return replace(2, in_class_ ? "\\s" + std::string(EXTRA_SPACE)
                                  : "[\\s" + std::string(EXTRA_SPACE) + "]");
    }
    if (unicode_ && c == 'S' && !in_class_) {
      return replace(2, "[^\\s" + std::string(EXTRA_SPACE) + "]");
    }
    copy(2);
  }

  void hex_escape(std::size_t digits) {
    replace(2 + digits, "\\x{" + std::string(p_.substr(i_ + 2, digits)) + "}");
  }

  // A "]" first in a class (after an optional "^") is a literal in both syntaxes.
  void open_class() {
    std::size_t n = 1;
    if (i_ + n < p_.size() && p_[i_ + n] == '^') ++n;
    if (i_ + n < p_.size() && p_[i_ + n] == ']') ++n;
    in_class_ = true;
    copy(n);
  }

  void copy_through(char last) {
    const std::size_t end = p_.find(last, i_);
    copy(end == std::string_view::npos ? p_.size() - i_ : end + 1 - i_);
  }

  void copy(std::size_t n) {
    n = std::min(n, p_.size() - i_);
    emit(p_.substr(i_, n), i_);
    i_ += n;
  }

  void replace(std::size_t n, std::string_view with) {
    emit(with, i_);
    i_ += n;
  }

  void emit(std::string_view piece, std::size_t from) {
    out_.text += piece;
    out_.origin.insert(out_.origin.end(), piece.size(), from);
  }

  std::string_view p_;
  bool verbose_;
  bool unicode_;
  bool in_class_ = false;
  std::size_t i_ = 0;
  TranslatedPattern out_;
};

}  // namespace

TranslatedPattern translate_pattern(std::string_view pattern, bool verbose, bool unicode) {
  return Translator(pattern, verbose, unicode).run();
}

}  // namespace ostrel::regex_detail
