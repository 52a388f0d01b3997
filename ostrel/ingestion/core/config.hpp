#pragma once
// What one harvest reads and where it puts what it read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::ingestion::core {

// The data source to read; `type` is a connector name ("sqlite", "postgresql", "mysql", ...).
struct SourceConfig {
  std::string type{};
  std::string host{};
  std::int64_t port = 0;
  std::string database{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};  // plain text: never logged
  Json connection_params = Json::object();
};

// A sink by name ("asset_store") with its settings.
struct SinkConfig {
  std::string type{};
  Json config = Json::object();
};

struct IngestionConfig {
  SourceConfig source{};
  std::vector<SinkConfig> sinks{};
};

}  // namespace ostrel::ingestion::core
