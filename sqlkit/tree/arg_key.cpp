#include "sqlkit/tree/arg_key.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace sqlkit {

namespace {

using detail::kBuiltinArgKeyNames;

// The built-in names in order, sorted when compiling: looking one up needs no table built at
// start-up.
constexpr auto kSortedBuiltins = [] {
  std::array<std::pair<std::string_view, uint16_t>, detail::kBuiltinArgKeyCount> sorted{};
  for (uint16_t i = 0; i < detail::kBuiltinArgKeyCount; ++i)
    sorted[i] = {kBuiltinArgKeyNames[i], i};
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}();

std::optional<uint16_t> builtin_id(std::string_view name) {
  auto it = std::lower_bound(kSortedBuiltins.begin(), kSortedBuiltins.end(), name,
                             [](const auto& entry, std::string_view n) { return entry.first < n; });
  if (it == kSortedBuiltins.end() || it->first != name) return std::nullopt;
  return it->second;
}

// Names of keys interned at run time, in chunks that never move, so that readers can map an id to
// its name without taking the lock.
constexpr size_t kChunkSize = 256;
constexpr size_t kMaxKeys = 0xFFFF;  // 0xFFFF itself is none()

struct Interner {
  std::shared_mutex mutex;
  std::unordered_map<std::string_view, uint16_t> ids;
  std::array<std::atomic<std::string*>, kMaxKeys / kChunkSize + 1> chunks{};
  uint32_t count = detail::kBuiltinArgKeyCount;

  uint16_t intern(std::string_view name) {
    if (auto id = builtin_id(name)) return *id;
    {
      std::shared_lock lock(mutex);
      if (auto it = ids.find(name); it != ids.end()) return it->second;
    }
    std::unique_lock lock(mutex);
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    if (count >= kMaxKeys) throw std::length_error("too many argument keys");
    uint32_t id = count++;
    uint32_t runtime = id - detail::kBuiltinArgKeyCount;
    auto& chunk = chunks[runtime / kChunkSize];
    std::string* names = chunk.load(std::memory_order_acquire);
    if (names == nullptr) {
      names = new std::string[kChunkSize];  // lives for the process, as keys do
      chunk.store(names, std::memory_order_release);
    }
    names[runtime % kChunkSize] = std::string(name);
    ids.emplace(names[runtime % kChunkSize], static_cast<uint16_t>(id));
    return static_cast<uint16_t>(id);
  }

  uint16_t find(std::string_view name) {
    if (auto id = builtin_id(name)) return *id;
    std::shared_lock lock(mutex);
    auto it = ids.find(name);
    return it == ids.end() ? ArgKey::none().id() : it->second;
  }

  std::string_view name(uint16_t id) {
    if (id < detail::kBuiltinArgKeyCount) return kBuiltinArgKeyNames[id];
    uint32_t runtime = id - detail::kBuiltinArgKeyCount;
    std::string* names = chunks[runtime / kChunkSize].load(std::memory_order_acquire);
    if (names == nullptr) return {};
    std::shared_lock lock(mutex);  // the slot may still be being written
    return names[runtime % kChunkSize];
  }
};

Interner& interner() {
  static Interner instance;
  return instance;
}

}  // namespace

ArgKey::ArgKey(std::string_view name) : id_(interner().intern(name)) {}

std::string_view ArgKey::runtime_name() const {
  if (is_none()) return {};
  return interner().name(id_);
}

ArgKey find_arg_key(std::string_view name) { return ArgKey(interner().find(name)); }

}  // namespace sqlkit
