/*
 * Keeps the table of dialects and makes their instances on demand, each cached under its key and
 * settings text. A lookup first searches under a shared lock, then builds the dialect with no lock
 * held, and stores it under an exclusive lock only if the key's generation is unchanged. Replaced
 * instances are kept aside, so pointers already handed out still work. Dialect's static lookup and
 * registration functions forward here.
 */
#include "sqlkit/dialects/registry.hpp"

#include <mutex>
#include <utility>

#include "sqlkit/dialect_settings/close_match.hpp"
#include "sqlkit/dialect_settings/settings_string.hpp"

namespace sqlkit {
namespace {

// A text that identifies a list of settings, for caching the instance they configure.
std::string settings_key(const std::vector<std::pair<std::string, SettingValue>>& settings) {
  // Each value kind writes its own mark, so a boolean true and the text "true" get different keys,
  // and \x02 ends each pair. The text "1.2" for version gives version, \x01, S1.2, \x02. A
  // non-empty list never gives an empty key, which instance_for reads as the plain instance.
  std::string out;
  for (const auto& [key, value] : settings) {
    out += key;
    if (std::holds_alternative<bool>(value)) {
      out += std::get<bool>(value) ? "\x01T" : "\x01F";
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      out += "\x01S" + *text;
    } else {
      out += "\x01N";
    }
    out += '\x02';
  }
  return out;
}

}  // namespace

DialectRegistry& DialectRegistry::instance() {
  // Dialects live for the process; tearing them down at exit is wasted work.
  static DialectRegistry& registry = *new DialectRegistry();
  return registry;
}

// Passes *this because instance() is still initialising its static here and must not be entered
// again.
DialectRegistry::DialectRegistry() { register_builtin_dialects(*this); }

void DialectRegistry::add(std::string key, DialectFactory factory) {
  std::unique_lock lock(mutex_);
  Entry& entry = entries_[std::move(key)];
  // The old instances move to retired_ before the entry is overwritten; otherwise the assignment
  // would destroy dialects that callers still refer to.
  if (entry.plain) retired_.push_back(std::move(entry.plain));
  for (auto& [text, dialect] : entry.configured) retired_.push_back(std::move(dialect));
  entry = Entry{std::move(factory), next_generation_++, nullptr, {}};
}

std::vector<std::string> DialectRegistry::names() const {
  std::shared_lock lock(mutex_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(key);
  return out;
}

const Dialect* DialectRegistry::instance_for(
    std::string_view key, const std::string& settings_text,
    const std::vector<std::pair<std::string, SettingValue>>& settings) {
  for (;;) {
    DialectFactory factory;
    std::uint64_t generation = 0;
    {
      std::shared_lock lock(mutex_);
      auto found = entries_.find(key);
      if (found == entries_.end()) return nullptr;
      const Entry& entry = found->second;
      if (settings_text.empty() && entry.plain) return entry.plain.get();
      if (!settings_text.empty()) {
        auto configured = entry.configured.find(settings_text);
        if (configured != entry.configured.end()) return configured->second.get();
      }
      factory = entry.factory;
      generation = entry.generation;
    }
    // Made outside the lock: a dialect's constructor may itself look dialects up.
    std::unique_ptr<Dialect> made = factory();
    // Done while the object is still private and mutable. If it throws, nothing has been cached.
    if (!settings_text.empty()) apply_instance_settings(made->settings_, settings);
    std::shared_ptr<const Dialect> dialect(std::move(made));

    // Declared after dialect, so the lock is released before a surplus instance is destroyed.
    std::unique_lock lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    if (entry.generation != generation) continue;  // replaced meanwhile: make the new class
    std::shared_ptr<const Dialect>& slot =
        settings_text.empty() ? entry.plain : entry.configured[settings_text];
    // If another thread stored one first, that one wins and ours is dropped, so all callers share
    // one instance.
    if (!slot) slot = std::move(dialect);
    return slot.get();
  }
}

const Dialect* DialectRegistry::get(std::string_view key) { return instance_for(key, "", {}); }

const Dialect& DialectRegistry::get_or_raise(std::string_view name) {
  // The common case, a bare key, without building a spec.
  if (name.find(',') == std::string_view::npos) {
    if (const Dialect* dialect = get(name)) return *dialect;
  }
  // Reached for names with a comma and for bare names that missed, such as " mysql ", whose spaces
  // the parsed name no longer has.
  DialectSpec spec = parse_dialect_spec(name);
  const Dialect* dialect =
      spec.settings.empty() ? get(spec.name)
                            : instance_for(spec.name, settings_key(spec.settings), spec.settings);
  // Reports the raw name, so the message shows the caller's own spelling, spaces included.
  if (dialect == nullptr) suggest_closest_match_and_fail("dialect", spec.raw_name, names());
  return *dialect;
}

const Dialect& Dialect::get_or_raise(std::string_view name) {
  return DialectRegistry::instance().get_or_raise(name);
}

const Dialect* Dialect::get(std::string_view key) { return DialectRegistry::instance().get(key); }

void Dialect::register_dialect(std::string key, DialectFactory factory) {
  DialectRegistry::instance().add(std::move(key), std::move(factory));
}

std::vector<std::string> Dialect::registered_names() { return DialectRegistry::instance().names(); }

}  // namespace sqlkit
