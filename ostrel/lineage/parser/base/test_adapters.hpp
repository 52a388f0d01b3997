#pragma once
// Adapters for the front end's tests: fixed names and parser key, and a rewrite hook that
// remembers the last text it was given (the text that statement parsing then parses).
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/base/dialect_adapter.hpp"

namespace ostrel::lineage::parser::test_support {

class TestAdapter : public DialectAdapter {
 public:
  TestAdapter(std::string name, std::string base_dialect,
              std::function<std::string(std::string_view)> rewrite = nullptr,
              std::optional<std::string> hint = std::nullopt)
      : name_(std::move(name)),
        base_(std::move(base_dialect)),
        rewrite_(std::move(rewrite)),
        hint_(std::move(hint)) {}

  std::string name() const override { return name_; }
  std::vector<std::string> aliases() const override { return {name_}; }
  std::string base_dialect() const override {
    ++base_dialect_calls;
    return base_;
  }
  std::string preprocess_sql(std::string_view sql) const override {
    std::lock_guard lock(mutex_);
    last_preprocessed_ = std::string(sql);
    return rewrite_ ? rewrite_(sql) : std::string(sql);
  }
  std::optional<std::string> private_syntax_hint(std::string_view) const override { return hint_; }

  std::string last_preprocessed() const {
    std::lock_guard lock(mutex_);
    return last_preprocessed_;
  }
  mutable std::atomic<int> base_dialect_calls = 0;

 private:
  std::string name_;
  std::string base_;
  std::function<std::string(std::string_view)> rewrite_;
  std::optional<std::string> hint_;
  mutable std::mutex mutex_;
  mutable std::string last_preprocessed_;
};

}  // namespace ostrel::lineage::parser::test_support
