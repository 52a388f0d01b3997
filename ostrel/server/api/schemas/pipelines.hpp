#pragma once
// Pipeline templates, pipelines and their runs on the wire, with the create and update requests.
// Field names are the JSON keys, camel case as the stores hand their records out; timestamps are
// the stores' ISO-8601 text, passed on unparsed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::server::api::schemas {

struct PipelineTemplateOut {
  static constexpr std::string_view DESCRIPTION = "Pipeline template output model.";

  std::string id{};           // required
  std::string name{};         // required
  std::string description{};  // required
  std::string type{};         // required
  std::string sourceType{};   // required
  Json extractorConfig = Json::object();

  static PipelineTemplateOut from_json(const Json& input);
  Json to_json() const;
};

// `schedule` holds five blank-separated cron fields; `status` is "idle", "running",
// "succeeded" or "failed".
struct PipelineOut {
  static constexpr std::string_view DESCRIPTION = "Pipeline output model.";

  std::string id{};            // required
  std::string name{};          // required
  std::string description{};   // required
  std::string dataSourceId{};  // required
  std::string templateId{};    // required
  std::optional<std::string> schedule{};
  std::string status = "idle";
  std::optional<std::string> lastRunAt{};
  std::optional<std::string> nextRunAt{};
  Json config = Json::object();
  std::optional<std::string> createdBy{};
  std::string createdAt{};  // required
  std::string updatedAt{};  // required

  static PipelineOut from_json(const Json& input);
  Json to_json() const;
};

struct PipelineCreate {
  static constexpr std::string_view DESCRIPTION = "Request to create a pipeline.";

  std::string name{};  // required
  std::string description{};
  std::string dataSourceId{};  // required
  std::string templateId{};    // required
  std::optional<std::string> schedule{};
  Json config = Json::object();

  static PipelineCreate from_json(const Json& input);
  Json to_json() const;
};

// A null or absent field keeps the pipeline's value; so a null schedule keeps the schedule.
struct PipelineUpdate {
  static constexpr std::string_view DESCRIPTION = "Request to update a pipeline.";

  std::optional<std::string> name{};
  std::optional<std::string> description{};
  std::optional<std::string> schedule{};
  std::optional<Json> config{};

  static PipelineUpdate from_json(const Json& input);
  Json to_json() const;
};

// `duration` is in seconds; `completedAt` is null while the run goes on.
struct PipelineRunOut {
  static constexpr std::string_view DESCRIPTION = "Pipeline run output model.";

  std::string id{};          // required
  std::string pipelineId{};  // required
  std::string status{};      // required
  std::string startedAt{};   // required
  std::optional<std::string> completedAt{};
  std::optional<double> duration{};
  std::int64_t assetsExtracted = 0;
  std::int64_t changesDetected = 0;
  std::optional<std::string> errorMessage{};
  std::optional<std::string> snapshotId{};

  static PipelineRunOut from_json(const Json& input);
  Json to_json() const;
};

}  // namespace ostrel::server::api::schemas
