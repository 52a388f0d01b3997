#pragma once
// Triggers, synonyms and sequences.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/catalog/models/record_macros.hpp"
#include "ostrel/catalog/models/sequence_integer.hpp"
#include "ostrel/catalog/models/trigger_event.hpp"
#include "ostrel/catalog/models/trigger_timing.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::catalog {

// Every trigger states when it fires and on which events.
struct TriggerAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string table_name{};
  std::string table_fqn{};
  TriggerTiming timing = TriggerTiming::BEFORE;
  std::vector<TriggerEvent> events{};
  std::string trigger_level{};
  std::string when_clause{};
  std::string definition{};
  std::string trigger_body{};
  bool is_enabled = true;
  bool is_valid = true;
  std::vector<std::string> update_columns{};

  TriggerAsset() { type = AssetType::TRIGGER; }

  OSTREL_CATALOG_ASSET(TriggerAsset, TRIGGER);
};

// Names its target by text only.
struct SynonymAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  std::string target_object_type{};
  std::string target_database{};
  std::string target_schema{};
  std::string target_object{};
  std::string target_fqn{};
  bool is_public = false;

  SynonymAsset() { type = AssetType::SYNONYM; }

  OSTREL_CATALOG_ASSET(SynonymAsset, SYNONYM);
};

// Bounds and values beyond 64 bits are kept exactly.
struct SequenceAsset : DataAsset {
  std::string database{};
  std::string schema_name{};
  SequenceInteger start_value = 1;
  SequenceInteger increment_by = 1;
  std::optional<SequenceInteger> min_value{};
  std::optional<SequenceInteger> max_value{};
  bool cycle_option = false;
  std::optional<SequenceInteger> cache_size{};
  bool order_option = false;
  std::optional<SequenceInteger> last_value{};
  bool is_called = false;

  SequenceAsset() { type = AssetType::SEQUENCE; }

  OSTREL_CATALOG_ASSET(SequenceAsset, SEQUENCE);
};

}  // namespace ostrel::catalog
