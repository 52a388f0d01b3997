#pragma once
// Numbers given to texts, looked up by the text. A run numbers up to hundreds of thousands of
// table texts, so the table keeps no copy of them: a slot holds the text's fingerprint, as the
// graph builder's key index does, and the number, 16 bytes in one open-addressed array.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ostrel/util/key_text_hash.hpp"
#include "ostrel/util/open_addressing.hpp"

namespace ostrel::lineage::resolver {

class TextNumbers {
 public:
  std::optional<std::uint32_t> find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    const KeyFingerprint key = KeyFingerprint::of(text);
    const Slot& slot = slots_[place(slots_, key.check, tag_of(key))];
    if (!slot.filed) return std::nullopt;
    return slot.number;
  }

  // The number of `text`, given `next` when the text has none yet.
  std::uint32_t number_of(std::string_view text, std::uint32_t next) {
    if ((used_ + 1) * 5 > slots_.size() * 4) {
      open_addressing::double_size(
          slots_, [](const Slot& slot) { return slot.filed; },
          [](const Slot& slot) { return slot.check; });
    }
    const KeyFingerprint key = KeyFingerprint::of(text);
    Slot& slot = slots_[place(slots_, key.check, tag_of(key))];
    if (!slot.filed) {
      slot = Slot{.check = key.check, .tag = tag_of(key), .number = next, .filed = true};
      ++used_;
    }
    return slot.number;
  }

  std::size_t size() const { return used_; }

 private:
  struct Slot {
    std::uint64_t check = 0;  // places the text
    std::uint32_t tag = 0;    // with the check, tells texts apart
    std::uint32_t number : 31 = 0;
    bool filed : 1 = false;
  };
  static_assert(sizeof(Slot) == 16);
  static std::uint32_t tag_of(const KeyFingerprint& key) {
    return static_cast<std::uint32_t>(key.hash >> 32);
  }
  using Slots = open_addressing::Slots<Slot>;
  // The slot of the text, else the free one where it goes.
  static std::size_t place(const Slots& slots, std::uint64_t check, std::uint32_t tag) {
    return open_addressing::probe(slots, check, [check, tag](const Slot& slot) {
      return !slot.filed || (slot.check == check && slot.tag == tag);
    });
  }

  Slots slots_;
  std::size_t used_ = 0;
};

}  // namespace ostrel::lineage::resolver
