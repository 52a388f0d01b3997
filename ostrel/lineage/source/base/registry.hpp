#pragma once
// The contract of an adapter for a non-SQL source and the lookup of adapters by name or input.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/lineage/source/base/records.hpp"

namespace ostrel::lineage::source {

class SourceAdapter {
 public:
  virtual ~SourceAdapter() = default;

  // The canonical name, under which the adapter is listed.
  virtual std::string name() const = 0;
  // Every name the adapter answers to, the canonical one included.
  virtual std::vector<std::string> aliases() const = 0;
  virtual SourceResult parse(const SourceInput& source) const = 0;
  // File-name extensions in lower case with the leading dot.
  virtual std::vector<std::string> supported_extensions() const { return {}; }
  // True when the lower-cased file path ends with one of the supported extensions.
  virtual bool can_handle(const SourceInput& source) const;
};

// Lower-cased aliases to adapters, in the order each key was first filed. Filled while the
// package is set up and only read afterwards; it has no lock.
class SourceRegistry {
 public:
  // Files the adapter under each alias, lower-cased, replacing an earlier holder in place.
  void register_(std::shared_ptr<const SourceAdapter> adapter);
  // Throws MissingKey "No SourceAdapter registered for '<name>'. Available: ['a', 'b']".
  std::shared_ptr<const SourceAdapter> get(std::string_view name) const;
  // The first adapter, by key order and each canonical name asked once, that can handle the
  // input; null when none can.
  std::shared_ptr<const SourceAdapter> detect(const SourceInput& source) const;
  // Distinct canonical names of the registered adapters, sorted.
  std::vector<std::string> list_adapters() const;

  // Registration shorthand: one instance built with no arguments, filed like register_.
  template <typename AdapterType>
  void adapter() {
    register_(std::make_shared<const AdapterType>());
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<const SourceAdapter>>> adapters_;
};

// The process-wide registry.
SourceRegistry& source_registry();

}  // namespace ostrel::lineage::source
