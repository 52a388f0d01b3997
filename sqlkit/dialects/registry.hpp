#pragma once
// The process-wide table of dialect classes behind Dialect::get_or_raise: key -> factory, with
// the instances made from it. Filled from the built-in list at first use; registrations may
// replace keys at any time. Instances are never destroyed while the process runs, so the
// references handed out stay valid across replacements.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/dialects/dialect.hpp"

namespace sqlkit {

class DialectRegistry {
 public:
  static DialectRegistry& instance();

  const Dialect& get_or_raise(std::string_view name);
  const Dialect* get(std::string_view key);
  void add(std::string key, DialectFactory factory);
  std::vector<std::string> names() const;

 private:
  DialectRegistry();

  struct Entry {
    DialectFactory factory;
    std::uint64_t generation = 0;  // changes when the key is registered again
    std::shared_ptr<const Dialect> plain;
    // Canonical settings text -> the configured instance.
    std::map<std::string, std::shared_ptr<const Dialect>, std::less<>> configured;
  };

  // The instance under `key` for `settings_key` ("" for the plain one), made on first use.
  // Null when the key is not registered.
  const Dialect* instance_for(std::string_view key, const std::string& settings_key,
                              const std::vector<std::pair<std::string, SettingValue>>& settings);

  mutable std::shared_mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::uint64_t next_generation_ = 1;
  std::vector<std::shared_ptr<const Dialect>> retired_;
};

// The built-in dialects, in one explicit list (static self-registration would be dropped by the
// linker from a static library).
void register_builtin_dialects(DialectRegistry& registry);

}  // namespace sqlkit
