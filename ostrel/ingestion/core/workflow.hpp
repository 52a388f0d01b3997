#pragma once
// One harvest: read the source's whole catalog, then hand it to each sink. Nothing is written
// unless the read succeeded.
#include <filesystem>
#include <functional>
#include <memory>

#include "ostrel/ingestion/core/config.hpp"
#include "ostrel/ingestion/core/harvest.hpp"
#include "ostrel/ingestion/core/sinks/asset_target.hpp"

namespace ostrel::ingestion::core {

struct WorkflowOptions {
  std::shared_ptr<AssetTarget> assets{};  // the bound asset store when empty
  std::filesystem::path local_root{};     // database files must lie inside it
  int timeout_seconds = 10;
};

class IngestionWorkflow {
 public:
  explicit IngestionWorkflow(IngestionConfig config, WorkflowOptions options = {});

  // Runs on the calling thread. Throws when the configuration names an unknown connector or
  // sink, or the source cannot be read; a harvest some of whose assets could not be saved
  // returns with `success` false and their errors.
  IngestionResult execute();

 private:
  IngestionConfig config_;
  WorkflowOptions options_;
};

// What the routes call to harvest; tests put another workflow in its place.
using WorkflowRunner = std::function<IngestionResult(const IngestionConfig&)>;
// The directory local database files must lie in, asked at each run: it can change between runs.
using DataDirectory = std::function<std::filesystem::path()>;
WorkflowRunner default_workflow_runner(DataDirectory data_dir);

}  // namespace ostrel::ingestion::core
