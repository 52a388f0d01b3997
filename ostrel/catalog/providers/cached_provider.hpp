#pragma once
// Keeps each answer of a wrapped provider for a time-to-live, absent answers included, so a
// provider that does I/O per lookup is asked once per table and operation.
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include "ostrel/lineage/metadata/base.hpp"

namespace ostrel::catalog::providers {

// The engine's metadata port, which the catalog's providers implement.
using lineage::metadata::ColumnList;
using lineage::metadata::MetadataProvider;

class CachedMetadataProvider : public MetadataProvider {
 public:
  using Clock = std::function<double()>;  // monotonic seconds

  // A ttl of 0 or less keeps entries for ever. `clock` defaults to the steady clock.
  explicit CachedMetadataProvider(std::shared_ptr<const MetadataProvider> provider,
                                  double ttl = 300.0, Clock clock = {});

  // A hit hands out the very list stored, shared by every caller.
  ColumnList get_columns(std::string_view table, std::string_view schema = "",
                         std::string_view database = "",
                         std::string_view datasource = "") const override;
  std::optional<lineage::ObjectType> get_object_type(
      std::string_view table, std::string_view schema = "", std::string_view database = "",
      std::string_view datasource = "") const override;
  std::optional<std::string> get_view_definition(std::string_view table,
                                                 std::string_view schema = "",
                                                 std::string_view database = "",
                                                 std::string_view datasource = "") const override;

  // Drops the entries of all operations whose address parts equal the given (non-empty) ones
  // exactly; with none given, empties the cache. Returns how many entries went.
  int invalidate(std::string_view table = "", std::string_view schema = "",
                 std::string_view database = "", std::string_view datasource = "");

 private:
  // operation, table, schema, database, data source
  using Key = std::array<std::string, 5>;
  using Answer =
      std::variant<ColumnList, std::optional<lineage::ObjectType>, std::optional<std::string>>;
  struct Entry {
    Answer answer;
    double stored_at;
  };

  std::optional<Answer> _get(const Key& key) const;
  void _set(const Key& key, Answer answer) const;
  template <class T, class Fetch>
  T lookup(const char* operation, std::string_view table, std::string_view schema,
           std::string_view database, std::string_view datasource, Fetch&& fetch) const;

  std::shared_ptr<const MetadataProvider> provider_;
  double ttl_;
  Clock clock_;
  mutable std::map<Key, Entry> cache_;
  mutable std::mutex lock_;
};

}  // namespace ostrel::catalog::providers
