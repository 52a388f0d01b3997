/*
 * Keeps a text behind a single pointer to a counted heap block, with null meaning absent. Copying
 * duplicates the text; only share lets two objects hold one block. A change made through one of
 * them first checks whether it is the sole holder and otherwise moves it to a block of its own.
 * Blocks are freed in release alone, by their last holder.
 */
#pragma once
// An optional text that costs one pointer while absent, for record fields that most records leave
// empty. It reads and writes like std::optional<std::string>.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel::lineage {

// An empty text is present, not absent: OptionalText("") holds a block and differs from
// OptionalText().
class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(const char* text) : held_(make(text)) {}
  OptionalText(std::string text) : held_(make(std::move(text))) {}
  OptionalText(const std::optional<std::string>& text) {
    if (text) held_ = make(*text);
  }
  OptionalText(std::optional<std::string>&& text) {
    if (text) held_ = make(std::move(*text));
  }
  OptionalText(const OptionalText& other) {
    if (other.held_) held_ = make(other.held_->text);
  }
  OptionalText(OptionalText&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  ~OptionalText() { release(); }
  OptionalText& operator=(const OptionalText& other) {
    if (this != &other) assign(other.held_ != nullptr ? &other.held_->text : nullptr);
    return *this;
  }
  OptionalText& operator=(OptionalText&& other) noexcept {
    if (this != &other) {
      release();
      held_ = std::exchange(other.held_, nullptr);
    }
    return *this;
  }
  OptionalText& operator=(std::nullopt_t) {
    release();
    return *this;
  }
  OptionalText& operator=(const char* text) { return *this = std::string(text); }
  OptionalText& operator=(std::string text) {
    if (held_ != nullptr && alone()) {
      held_->text = std::move(text);
    } else {
      release();
      held_ = make(std::move(text));
    }
    return *this;
  }
  OptionalText& operator=(const std::optional<std::string>& text) {
    assign(text ? &*text : nullptr);
    return *this;
  }
  OptionalText& operator=(std::optional<std::string>&& text) {
    if (!text) {
      release();
      return *this;
    }
    return *this = std::move(*text);
  }

  // Holds the very text `other` holds instead of a copy of it, for records that repeat a long
  // text; a change made later through either copies it first. Copies of records never share.
  void share(const OptionalText& other) {
    // Covers self-sharing too: without it a sole holder would free its block and then find nothing
    // to take.
    if (held_ == other.held_) return;
    release();
    held_ = other.held_;
    // Relaxed is enough, since other holds the block and so keeps it alive while the count rises.
    if (held_ != nullptr) held_->sharers.fetch_add(1, std::memory_order_relaxed);
  }

  bool has_value() const { return held_ != nullptr; }
  explicit operator bool() const { return held_ != nullptr; }
  // Needs a present text. Even a read through a non-const object ends the sharing by copying the
  // text; read through const access to keep it shared.
  std::string& operator*() { return own(); }
  const std::string& operator*() const { return held_->text; }
  std::string* operator->() { return &own(); }
  const std::string* operator->() const { return &held_->text; }
  const std::string& value() const {
    if (held_ == nullptr) throw std::bad_optional_access();
    return held_->text;
  }
  std::string& value() {
    if (held_ == nullptr) throw std::bad_optional_access();
    return own();
  }
  template <class Fallback>
  std::string value_or(Fallback&& fallback) const {
    return held_ != nullptr ? held_->text : std::string(std::forward<Fallback>(fallback));
  }
  void reset() { release(); }
  template <class... Args>
  std::string& emplace(Args&&... args) {
    // Made before the old block is released, so the arguments may refer to the current text, and a
    // throw while making it leaves that text in place.
    Held* made = make(std::string(std::forward<Args>(args)...));
    release();
    held_ = made;
    return held_->text;
  }
  // The text as a view, or nothing.
  std::optional<std::string_view> view() const {
    if (held_ == nullptr) return std::nullopt;
    return std::string_view(held_->text);
  }

  operator std::optional<std::string>() const {
    if (held_ == nullptr) return std::nullopt;
    return held_->text;
  }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    // Two absent texts are equal; an absent one equals no present text, not even an empty one.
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
  // The text with the count of the records holding it: one pointer a field, as before sharing.
  struct Held {
    std::atomic<std::uint32_t> sharers{1};
    std::string text;
  };

  static Held* make(std::string text) { return new Held{.text = std::move(text)}; }
  // Acquire pairs with the release half of the decrement in release, so a holder that finds itself
  // alone sees the others as done with the text before it writes.
  bool alone() const { return held_->sharers.load(std::memory_order_acquire) == 1; }
  std::string& own() {
    if (!alone()) {
      Held* copy = make(held_->text);
      release();
      held_ = copy;
    }
    return held_->text;
  }
  void release() {
    // fetch_sub returns the count before the decrement: of two holders the first sees 2 and leaves
    // the block, the second sees 1 and deletes it.
    if (held_ != nullptr && held_->sharers.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete held_;
    }
    held_ = nullptr;
  }
  void assign(const std::string* text) {
    if (text == nullptr) {
      release();
    } else if (held_ != nullptr && alone()) {
      held_->text = *text;
    } else {
      // When text lies in a block shared with the source of the assignment, the source still holds
      // that block, so it outlives this release.
      release();
      held_ = make(*text);
    }
  }

  Held* held_ = nullptr;
};

}  // namespace ostrel::lineage
