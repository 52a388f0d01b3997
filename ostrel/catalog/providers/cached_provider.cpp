/*
 * Answers metadata lookups from a map guarded by one mutex and asks the wrapped provider only on a
 * miss or an expired entry. The three public getters go through lookup, which calls _get, then the
 * fetch, then _set, taking the lock separately for the two cache steps. The key holds the
 * operation name as well as the address, so answers of different types for one table never
 * collide.
 */
#include "ostrel/catalog/providers/cached_provider.hpp"

#include <utility>
#include <vector>

namespace ostrel::catalog::providers {
namespace {

// The steady clock never steps back, so a change of the system time neither expires entries early
// nor prolongs them.
double steady_seconds() {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// An empty std::function tests false, so leaving out the clock selects steady_seconds.
CachedMetadataProvider::CachedMetadataProvider(std::shared_ptr<const MetadataProvider> provider,
                                               double ttl, Clock clock)
    : provider_(std::move(provider)),
      ttl_(ttl),
      clock_(clock ? std::move(clock) : Clock(steady_seconds)) {}

// The outer optional says whether there is an entry; the answer inside may itself be absent, and
// that still counts as a hit.
std::optional<CachedMetadataProvider::Answer> CachedMetadataProvider::_get(const Key& key) const {
  std::lock_guard guard(lock_);
  auto found = cache_.find(key);
  if (found == cache_.end()) return std::nullopt;
  // Exactly ttl old is still fresh.
  if (ttl_ > 0 && clock_() - found->second.stored_at > ttl_) {
    // Expired entries are removed only here, when their own key is asked for again; there is no
    // background sweep.
    cache_.erase(found);
    return std::nullopt;
  }
  return found->second.answer;
}

void CachedMetadataProvider::_set(const Key& key, Answer answer) const {
  std::lock_guard guard(lock_);
  // Threads that miss the same key together may each fetch, and the last to store wins. The age
  // counts from this moment, after the fetch, and the clock runs under the lock, so it must not
  // call back into this cache.
  cache_.insert_or_assign(key, Entry{std::move(answer), clock_()});
}

// T must be the same for every use of an operation name, or std::get throws on a hit. If fetch
// throws, _set is not reached and the next call asks the provider again.
template <class T, class Fetch>
T CachedMetadataProvider::lookup(const char* operation, std::string_view table,
                                 std::string_view schema, std::string_view database,
                                 std::string_view datasource, Fetch&& fetch) const {
  Key key{operation, std::string(table), std::string(schema), std::string(database),
          std::string(datasource)};
  if (auto hit = _get(key)) return std::get<T>(std::move(*hit));
  // Unlocked: a slow provider must not hold up other threads' hits.
  T answer = fetch();
  _set(key, answer);
  return answer;
}

ColumnList CachedMetadataProvider::get_columns(std::string_view table, std::string_view schema,
                                               std::string_view database,
                                               std::string_view datasource) const {
  return lookup<ColumnList>("get_columns", table, schema, database, datasource, [&] {
    return provider_->get_columns(table, schema, database, datasource);
  });
}

std::optional<lineage::ObjectType> CachedMetadataProvider::get_object_type(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  return lookup<std::optional<lineage::ObjectType>>(
      "get_object_type", table, schema, database, datasource,
      [&] { return provider_->get_object_type(table, schema, database, datasource); });
}

std::optional<std::string> CachedMetadataProvider::get_view_definition(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view datasource) const {
  return lookup<std::optional<std::string>>(
      "get_view_definition", table, schema, database, datasource,
      [&] { return provider_->get_view_definition(table, schema, database, datasource); });
}

int CachedMetadataProvider::invalidate(std::string_view table, std::string_view schema,
                                       std::string_view database, std::string_view datasource) {
  std::lock_guard guard(lock_);
  if (table.empty() && schema.empty() && database.empty() && datasource.empty()) {
    const int count = static_cast<int>(cache_.size());
    cache_.clear();
    return count;
  }
  const std::array<std::string_view, 4> criteria{table, schema, database, datasource};
  int count = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    bool matches = true;
    for (std::size_t i = 0; i < criteria.size(); ++i) {
      // The key's first element is the operation, so criterion i is compared with element i + 1:
      // the table, criterion 0, with element 1. An empty criterion matches anything.
      if (!criteria[i].empty() && it->first[i + 1] != criteria[i]) matches = false;
    }
    if (matches) {
      // erase returns the next iterator; incrementing the erased one would be undefined.
      it = cache_.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  return count;
}

}  // namespace ostrel::catalog::providers
