/*
 * Finds the adapter for a source either by alias or by asking adapters about the input's file
 * path. Registration flattens an adapter into one entry per lower-cased alias; the entries share
 * ownership of the adapter, and their order decides which one detect asks first. The process-wide
 * registry is built on first use.
 */
#include "ostrel/lineage/source/base/registry.hpp"

#include <set>

#include "ostrel/lineage/source/stored_procedure/stored_procedure_adapter.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::source {

bool SourceAdapter::can_handle(const SourceInput& source) const {
  // Without a path there is nothing to match, so inline content is not detected by this default.
  if (source.file_path.empty()) return false;
  const std::vector<std::string> extensions = supported_extensions();
  if (extensions.empty()) return false;
  const std::string path = text::lower(source.file_path);
  for (const std::string& extension : extensions) {
    if (text::ends_with(path, extension)) return true;
  }
  return false;
}

void SourceRegistry::register_(std::shared_ptr<const SourceAdapter> adapter) {
  for (const std::string& alias : adapter->aliases()) {
    std::string key = text::lower(alias);
    bool replaced = false;
    for (auto& [existing_key, holder] : adapters_) {
      if (existing_key == key) {
        // Overwriting the holder keeps the key's position, and with it the order in which detect
        // asks.
        holder = adapter;
        replaced = true;
        break;
      }
    }
    if (!replaced) adapters_.emplace_back(std::move(key), adapter);
  }
}

std::shared_ptr<const SourceAdapter> SourceRegistry::get(std::string_view name) const {
  const std::string key = text::lower(name);
  for (const auto& [existing_key, holder] : adapters_) {
    if (existing_key == key) return holder;
  }
  std::string available = "[";
  bool first = true;
  for (const std::string& adapter_name : list_adapters()) {
    if (!first) available += ", ";
    available += "'" + adapter_name + "'";
    first = false;
  }
  available += "]";
  throw MissingKey("No SourceAdapter registered for '" + std::string(name) +
                   "'. Available: " + available);
}

std::shared_ptr<const SourceAdapter> SourceRegistry::detect(const SourceInput& source) const {
  std::set<std::string> asked;
  for (const auto& entry : adapters_) {
    const std::shared_ptr<const SourceAdapter>& adapter = entry.second;
    // Adapters are told apart by canonical name, not by pointer: of two with the same name, only
    // the first in key order is asked.
    if (!asked.insert(adapter->name()).second) continue;
    if (adapter->can_handle(source)) return adapter;
  }
  return nullptr;
}

std::vector<std::string> SourceRegistry::list_adapters() const {
  std::set<std::string> names;
  // Names come from the current holders, so an adapter that has lost all its aliases is no longer
  // listed.
  for (const auto& entry : adapters_) names.insert(entry.second->name());
  return {names.begin(), names.end()};
}

SourceRegistry& source_registry() {
  // The stored-procedure adapter is the one built-in adapter, filed when the registry is made.
  static SourceRegistry registry = [] {
    SourceRegistry built_in;
    built_in.adapter<stored_procedure::StoredProcedureAdapter>();
    return built_in;
  }();
  return registry;
}

}  // namespace ostrel::lineage::source
