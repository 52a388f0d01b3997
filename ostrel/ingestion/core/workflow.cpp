/*
 * Runs one harvest from a configuration: it checks the sink types, reads the source, writes the
 * harvest to each sink in turn and reports errors and elapsed time in one result.
 */
#include "ostrel/ingestion/core/workflow.hpp"

#include <chrono>
#include <utility>

#include "ostrel/ingestion/core/connectors/connector.hpp"
#include "ostrel/ingestion/core/sinks/asset_store_sink.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::ingestion::core {
namespace {

constexpr const char* kAssetStoreSink = "asset_store";

// The first sink with a text datasource_prefix decides for the whole harvest, later ones are
// ignored, and a value that is not text is passed over.
std::string prefix_of(const IngestionConfig& config) {
  for (const SinkConfig& sink : config.sinks) {
    auto found = sink.config.find("datasource_prefix");
    if (found != sink.config.end() && found->is_string()) return found->get<std::string>();
  }
  return config.source.database;
}

}  // namespace

IngestionWorkflow::IngestionWorkflow(IngestionConfig config, WorkflowOptions options)
    : config_(std::move(config)), options_(std::move(options)) {}

IngestionResult IngestionWorkflow::execute() {
  const auto start = std::chrono::steady_clock::now();
  // Checked before the read, so a bad second sink cannot leave the first one already written.
  for (const SinkConfig& sink : config_.sinks) {
    if (sink.type != kAssetStoreSink) throw MissingKey("No ingestion sink for '" + sink.type + "'");
  }
  IngestionResult result;
  // Fills only the Harvest part of the result; the remaining fields keep their defaults.
  static_cast<Harvest&>(result) =
      read_source(config_.source, {.prefix = prefix_of(config_),
                                   .local_root = options_.local_root,
                                   .timeout_seconds = options_.timeout_seconds});
  for (const std::string& skipped : result.skipped) result.warnings.push_back(skipped);
  for (const SinkConfig& sink : config_.sinks) {
    std::shared_ptr<AssetTarget> target =
        options_.assets ? options_.assets : current_asset_target();
    SinkOutcome outcome = write_to_asset_store(result, sink.config, *target);
    // One sink's errors do not stop the loop, so success is judged only after the last sink.
    for (std::string& error : outcome.errors) result.errors.push_back(std::move(error));
  }
  result.success = result.errors.empty();
  result.duration_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return result;
}

WorkflowRunner default_workflow_runner(DataDirectory data_dir) {
  return [data_dir = std::move(data_dir)](const IngestionConfig& config) {
    return IngestionWorkflow(config, {.local_root = data_dir()}).execute();
  };
}

}  // namespace ostrel::ingestion::core
