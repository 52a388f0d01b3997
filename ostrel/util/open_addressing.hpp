#pragma once
// What the run's open-addressed tables share (the graph builder's key and list indexes, the
// projection index's numbers): a power-of-two array of slots, in huge pages once it outgrows one,
// probed linearly from a key's home slot, and doubled by moving each live slot to the first free
// one from its home in the new array.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ostrel/util/huge_page_allocator.hpp"

namespace ostrel::open_addressing {

template <class Slot>
using Slots = std::vector<Slot, HugePageAllocator<Slot>>;

inline constexpr std::size_t kFirstSize = 1024;

// The first slot from `home` on at which `stops` holds: the key's own slot or a free one.
template <class Slot, class Stops>
std::size_t probe(const Slots<Slot>& slots, std::uint64_t home, Stops stops) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = home & mask;
  while (!stops(slots[i])) i = (i + 1) & mask;
  return i;
}

// Moves the live slots into an array twice the size (the first of kFirstSize slots); returns how
// many moved. A slot that is not live is free in the new array, which has no removed ones.
template <class Slot, class IsLive, class HomeOf>
std::size_t double_size(Slots<Slot>& slots, IsLive is_live, HomeOf home_of) {
  Slots<Slot> old = std::move(slots);
  slots = Slots<Slot>(old.empty() ? kFirstSize : old.size() * 2);
  std::size_t moved = 0;
  for (Slot& slot : old) {
    if (!is_live(slot)) continue;
    const auto is_free = [&](const Slot& other) { return !is_live(other); };
    slots[probe(slots, home_of(slot), is_free)] = std::move(slot);
    ++moved;
  }
  return moved;
}

}  // namespace ostrel::open_addressing
