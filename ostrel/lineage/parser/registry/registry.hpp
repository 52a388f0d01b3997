#pragma once
// Dialect registry: register, lookup, and auto-detect adapters; and the one process-wide
// registry with the adapter units and standard dialects.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/base/base.hpp"
#include "ostrel/lineage/parser/dialects/dialect_profile.hpp"
#include "ostrel/lineage/parser/registry/adapter_units.hpp"

namespace ostrel::lineage::parser {

// Alias keys (lower case) to adapters; several keys share one adapter. Filled before it is
// handed out and only read afterwards, so lookups and parses may run on many threads.
class DialectRegistry {
 public:
  // Files the adapter under each of its aliases, lower-cased, replacing earlier holders.
  void register_(std::shared_ptr<const DialectAdapter> adapter);
  // Case-insensitive lookup; throws MissingKey "No adapter for dialect '<dialect>'. Available:
  // [...]" listing the canonical names.
  std::shared_ptr<const DialectAdapter> get(std::string_view dialect) const;
  // Every alias key, sorted.
  std::vector<std::string> available() const;
  // The canonical name of every registered adapter, once each, sorted.
  std::vector<std::string> canonical_names() const;
  // The candidate whose parser dialect reports the fewest parse errors; keyword fingerprints
  // narrow the candidates first. Throws InternalError "No adapters registered." when none is.
  std::shared_ptr<const DialectAdapter> auto_detect(std::string_view sql) const;
  // Parses in the named dialect, or in the detected one when `dialect` is exactly "auto".
  NormalizedAST parse(std::string_view sql, std::string_view dialect) const;

  bool has_key(std::string_view key) const { return map_.find(key) != map_.end(); }

 private:
  std::map<std::string, std::shared_ptr<const DialectAdapter>, std::less<>> map_;
};

// The canonical names that keyword fingerprints in the text suggest (comments and strings
// included); empty when none matches.
std::set<std::string> hint_dialects(std::string_view sql);

// A dialect of the standard table: fixed names and parser key, the common pipeline unchanged.
class StandardAdapter : public DialectAdapter {
 public:
  explicit StandardAdapter(StandardDialect row) : row_(std::move(row)) {}
  std::string name() const override { return row_.canonical; }
  std::vector<std::string> aliases() const override { return row_.aliases; }
  std::string base_dialect() const override { return row_.base_dialect; }
  // "_Standard" + the canonical name in title case + "Adapter".
  std::string class_name() const;

 private:
  StandardDialect row_;
};

// The adapter units in load order.
extern const std::array<std::string_view, 24> ADAPTER_MODULES;

using AdapterUnitLookup = std::function<const std::vector<AdapterFactory>*(std::string_view)>;

// Registers the adapters of each unit in order. A unit that is missing, or whose adapter cannot be
// built or registered, is reported as a load warning and keeps what it registered before.
void load_adapter_units(DialectRegistry& reg, std::span<const std::string_view> unit_names,
                        const AdapterUnitLookup& lookup);
// Registers the standard dialects of the profiles whose canonical name is not a key yet.
void register_standard_dialects(DialectRegistry& reg);

// The process-wide registry, built once on first use (concurrent first callers wait for it).
std::shared_ptr<const DialectRegistry> get_default_registry();
// Drops the cached registry; the next get_default_registry() builds a new one. Holders of the
// old one keep it.
void reset_default_registry();

// Every adapter-unit load warning of the process, in order ("Could not load adapter from ...").
std::vector<std::string> adapter_load_warnings();

}  // namespace ostrel::lineage::parser
