#pragma once
// An optional text that costs one pointer while absent, for record fields that most records leave
// empty. It reads and writes like std::optional<std::string>.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel::lineage {

class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(const char* text) : text_(std::make_unique<std::string>(text)) {}
  OptionalText(std::string text) : text_(std::make_unique<std::string>(std::move(text))) {}
  OptionalText(const std::optional<std::string>& text) {
    if (text) text_ = std::make_unique<std::string>(*text);
  }
  OptionalText(std::optional<std::string>&& text) {
    if (text) text_ = std::make_unique<std::string>(std::move(*text));
  }
  OptionalText(const OptionalText& other) {
    if (other.text_) text_ = std::make_unique<std::string>(*other.text_);
  }
  OptionalText(OptionalText&&) noexcept = default;
  OptionalText& operator=(const OptionalText& other) {
    if (this != &other) assign(other.text_.get());
    return *this;
  }
  OptionalText& operator=(OptionalText&&) noexcept = default;
  OptionalText& operator=(std::nullopt_t) {
    text_.reset();
    return *this;
  }
  OptionalText& operator=(const char* text) { return *this = std::string(text); }
  OptionalText& operator=(std::string text) {
    if (text_) {
      *text_ = std::move(text);
    } else {
      text_ = std::make_unique<std::string>(std::move(text));
    }
    return *this;
  }
  OptionalText& operator=(const std::optional<std::string>& text) {
    assign(text ? &*text : nullptr);
    return *this;
  }
  OptionalText& operator=(std::optional<std::string>&& text) {
    if (!text) {
      text_.reset();
      return *this;
    }
    return *this = std::move(*text);
  }

  bool has_value() const { return text_ != nullptr; }
  explicit operator bool() const { return text_ != nullptr; }
  std::string& operator*() { return *text_; }
  const std::string& operator*() const { return *text_; }
  std::string* operator->() { return text_.get(); }
  const std::string* operator->() const { return text_.get(); }
  const std::string& value() const {
    if (!text_) throw std::bad_optional_access();
    return *text_;
  }
  std::string& value() {
    if (!text_) throw std::bad_optional_access();
    return *text_;
  }
  template <class Fallback>
  std::string value_or(Fallback&& fallback) const {
    return text_ ? *text_ : std::string(std::forward<Fallback>(fallback));
  }
  void reset() { text_.reset(); }
  template <class... Args>
  std::string& emplace(Args&&... args) {
    text_ = std::make_unique<std::string>(std::forward<Args>(args)...);
    return *text_;
  }
  // The text as a view, or nothing.
  std::optional<std::string_view> view() const {
    if (!text_) return std::nullopt;
    return std::string_view(*text_);
  }

  operator std::optional<std::string>() const {
    if (!text_) return std::nullopt;
    return *text_;
  }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
  }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a; }
  friend bool operator==(const OptionalText& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
  }
  friend bool operator==(const OptionalText& a, std::string_view b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, const std::string& b) { return a && *a == b; }
  friend bool operator==(const OptionalText& a, const char* b) { return a && *a == b; }

 private:
  void assign(const std::string* text) {
    if (text == nullptr) {
      text_.reset();
    } else if (text_) {
      *text_ = *text;
    } else {
      text_ = std::make_unique<std::string>(*text);
    }
  }

  std::unique_ptr<std::string> text_;
};

}  // namespace ostrel::lineage
