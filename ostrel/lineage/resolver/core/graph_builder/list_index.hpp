#pragma once
// Entries of one of the graph's lists filed by one text of theirs, each bucket in list order.
// The index catches up with the list when asked. When a builder operation changes an entry's
// text it files the entry again under the new one; the old filing goes stale and reading skips
// it, as it skips entries the caller's filter rejects (removed ones). Buckets are keyed by the
// text's hash alone: reading compares each entry's own text, so texts of one hash may share one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/filed_entries.hpp"
#include "ostrel/util/key_text_hash.hpp"

namespace ostrel::lineage::resolver {

// Each entry's position in its list, shared by the indexes of that list and kept in the entry's
// own mark, so that reading it costs no lookup.
template <typename Entry>
class ListOrdinals {
 public:
  // Numbers the list's entries from the last one seen on.
  void catch_up(std::deque<Entry>& list) {
    list_ = &list;
    for (; seen_ < list.size(); ++seen_) list[seen_].list_mark.ordinal = std::uint32_t(seen_);
  }
  std::optional<std::size_t> of(const Entry& entry) const {
    // A mark written for another list, or before the last reset, does not count.
    std::uint32_t ordinal = entry.list_mark.ordinal;
    if (ordinal >= seen_ || &(*list_)[ordinal] != &entry) return std::nullopt;
    return ordinal;
  }
  std::size_t seen() const { return seen_; }
  void reset() { seen_ = 0; }

 private:
  std::deque<Entry>* list_ = nullptr;
  std::size_t seen_ = 0;
};

// `KeyOf` gives an entry's text (a view, or a string made from the entry), or nothing for an
// entry that is filed nowhere.
template <typename Entry, typename KeyOf>
class ListIndex {
 public:
  // Files the entries the ordinals have seen since this index last looked.
  void catch_up(std::deque<Entry>& list, const ListOrdinals<Entry>& ordinals) {
    for (; seen_ < ordinals.seen(); ++seen_) file(list[seen_]);
  }

  // Whether the index was asked since its last reset and has filed exactly the first `count`
  // entries of its list.
  bool in_use_with(std::size_t count) const { return seen_ != 0 && seen_ == count; }

  // Files `entry` under its current text, in list order, unless it is filed there already.
  void refile(Entry& entry, const ListOrdinals<Entry>& ordinals) {
    std::optional<std::size_t> ordinal = ordinals.of(entry);
    if (!ordinal || *ordinal >= seen_) return;  // not filed yet: catching up files it
    auto key = KeyOf{}(entry);
    if (!key) return;
    FiledEntries<Entry>& bucket = bucket_of(*key);
    auto place = std::lower_bound(
        bucket.begin(), bucket.end(), *ordinal,
        [](const Entry* filed, std::size_t wanted) { return filed->list_mark.ordinal < wanted; });
    if (place != bucket.end() && *place == &entry) return;
    bucket.insert(std::size_t(place - bucket.begin()), &entry);
  }

  // The entries filed under `key` that still carry it and that `keep` accepts, in list order.
  template <typename Keep>
  std::vector<Entry*> find(std::string_view key, Keep keep) const {
    std::vector<Entry*> found;
    const FiledEntries<Entry>* bucket = buckets_.find(hash_of(key));
    if (bucket == nullptr) return found;
    found.reserve(bucket->size());
    for (Entry* filed : *bucket) {
      auto current = KeyOf{}(*filed);
      if (current && *current == key && keep(*filed)) found.push_back(filed);
    }
    return found;
  }

  // The first entry filed under `key`, in list order, for which `pick` holds; null if none.
  template <class Pick>
  Entry* find_first(std::string_view key, Pick pick) const {
    const FiledEntries<Entry>* bucket = buckets_.find(hash_of(key));
    if (bucket == nullptr) return nullptr;
    for (Entry* filed : *bucket) {
      auto current = KeyOf{}(*filed);
      if (current && *current == key && pick(*filed)) return filed;
    }
    return nullptr;
  }

  void reset() {
    buckets_.clear();
    seen_ = 0;
  }

 private:
  void file(Entry& entry) {
    auto key = KeyOf{}(entry);
    if (key) bucket_of(*key).push_back(&entry);
  }
  FiledEntries<Entry>& bucket_of(std::string_view key) {
    // Valid until the next filing: inserting may move the buckets.
    return buckets_.at(hash_of(key));
  }
  static std::uint32_t hash_of(std::string_view key) {
    return static_cast<std::uint32_t>(hash_key_text(key));
  }

  // Each bucket in list order: an entry's place is the ordinal in its mark, which the list's
  // ordinals wrote before the entry was filed.
  FiledBuckets<Entry> buckets_;
  std::size_t seen_ = 0;
};

}  // namespace ostrel::lineage::resolver
