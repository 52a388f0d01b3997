#pragma once
// Copies of key texts side by side in fixed chunks that never move, so that a table keyed by
// views into them grows without copying a key, and a key costs its bytes and no string header.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace ostrel::lineage::resolver {

class KeyTextStore {
 public:
  explicit KeyTextStore(std::size_t chunk_size = 64 * 1024) : chunk_(chunk_size) {}

  // The copy stays valid until `clear`.
  std::string_view copy(std::string_view key) {
    if (key.size() > room_) {
      std::size_t size = key.size() > chunk_ / 4 ? key.size() : chunk_;
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      next_ = chunks_.back().get();
      room_ = size;
    }
    char* stored = next_;
    if (!key.empty()) std::memcpy(stored, key.data(), key.size());
    next_ += key.size();
    room_ -= key.size();
    return {stored, key.size()};
  }

  void clear() {
    chunks_.clear();
    next_ = nullptr;
    room_ = 0;
  }

 private:
  std::size_t chunk_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

}  // namespace ostrel::lineage::resolver
