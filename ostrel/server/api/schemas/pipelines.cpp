/*
 * Turns pipeline JSON into typed records and back, with a from_json and to_json pair for each
 * record. A from_json starts from a record that holds its defaults, lets one FieldReader fill in
 * the fields found in the input, and calls finish before handing the record out. Failures gather
 * in the reader, so a body with several bad fields is reported as a whole. A to_json writes each
 * declared field whatever its value, so the set of keys never varies. A new field therefore needs
 * a line in both methods as well as in the struct.
 */
#include "ostrel/server/api/schemas/pipelines.hpp"

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {

PipelineTemplateOut PipelineTemplateOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("PipelineTemplateOut", input);
  PipelineTemplateOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.text("description", out.description, REQUIRED);
  reader.text("type", out.type, REQUIRED);
  reader.text("sourceType", out.sourceType, REQUIRED);
  reader.object("extractorConfig", out.extractorConfig);
  // Has to follow the last read: finish raises the failures gathered so far. Without it a record
  // with missing required fields would be returned as if it were whole.
  reader.finish();
  return out;
}

Json PipelineTemplateOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["description"] = description;
  out["type"] = type;
  out["sourceType"] = sourceType;
  out["extractorConfig"] = extractorConfig;
  return out;
}

PipelineOut PipelineOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("PipelineOut", input);
  PipelineOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  // REQUIRED asks for the key, not for content: an empty description passes, a missing one is
  // refused.
  reader.text("description", out.description, REQUIRED);
  reader.text("dataSourceId", out.dataSourceId, REQUIRED);
  reader.text("templateId", out.templateId, REQUIRED);
  reader.text("schedule", out.schedule);
  // A plain string with a default: when the key is absent "idle" stays, while null is refused. The
  // optional texts around it take null.
  reader.text("status", out.status);
  reader.text("lastRunAt", out.lastRunAt);
  reader.text("nextRunAt", out.nextRunAt);
  reader.object("config", out.config);
  reader.text("createdBy", out.createdBy);
  reader.text("createdAt", out.createdAt, REQUIRED);
  reader.text("updatedAt", out.updatedAt, REQUIRED);
  reader.finish();
  return out;
}

Json PipelineOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["description"] = description;
  out["dataSourceId"] = dataSourceId;
  out["templateId"] = templateId;
  // An empty optional is written as null instead of being dropped, so clients find the key in each
  // reply.
  out["schedule"] = optional_json(schedule);
  out["status"] = status;
  out["lastRunAt"] = optional_json(lastRunAt);
  out["nextRunAt"] = optional_json(nextRunAt);
  out["config"] = config;
  out["createdBy"] = optional_json(createdBy);
  out["createdAt"] = createdAt;
  out["updatedAt"] = updatedAt;
  return out;
}

PipelineCreate PipelineCreate::from_json(const Json& input) {
  FieldReader reader = wire_reader("PipelineCreate", input);
  PipelineCreate out;
  reader.text("name", out.name, REQUIRED);
  // Unlike in PipelineOut, the description may be left out here and then stays empty.
  reader.text("description", out.description);
  reader.text("dataSourceId", out.dataSourceId, REQUIRED);
  reader.text("templateId", out.templateId, REQUIRED);
  reader.text("schedule", out.schedule);
  reader.object("config", out.config);
  reader.finish();
  return out;
}

Json PipelineCreate::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["description"] = description;
  out["dataSourceId"] = dataSourceId;
  out["templateId"] = templateId;
  out["schedule"] = optional_json(schedule);
  out["config"] = config;
  return out;
}

// Nothing is REQUIRED, so an empty object is a valid request. dataSourceId and templateId are not
// read, so this request cannot move a pipeline to another source or template.
PipelineUpdate PipelineUpdate::from_json(const Json& input) {
  FieldReader reader = wire_reader("PipelineUpdate", input);
  PipelineUpdate out;
  reader.text("name", out.name);
  reader.text("description", out.description);
  reader.text("schedule", out.schedule);
  // The target is an optional Json, which can tell an absent config from an empty object.
  reader.object("config", out.config);
  reader.finish();
  return out;
}

Json PipelineUpdate::to_json() const {
  Json out = Json::object();
  out["name"] = optional_json(name);
  out["description"] = optional_json(description);
  out["schedule"] = optional_json(schedule);
  out["config"] = optional_json(config);
  return out;
}

PipelineRunOut PipelineRunOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("PipelineRunOut", input);
  PipelineRunOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("pipelineId", out.pipelineId, REQUIRED);
  // A run has no default status, unlike a pipeline, so the key must be there.
  reader.text("status", out.status, REQUIRED);
  reader.text("startedAt", out.startedAt, REQUIRED);
  reader.text("completedAt", out.completedAt);
  // Whole numbers are taken too: 3 is stored as 3.0. An absent duration stays empty, whereas the
  // two counts below stay 0.
  reader.number("duration", out.duration);
  reader.integer("assetsExtracted", out.assetsExtracted);
  reader.integer("changesDetected", out.changesDetected);
  reader.text("errorMessage", out.errorMessage);
  reader.text("snapshotId", out.snapshotId);
  reader.finish();
  return out;
}

Json PipelineRunOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["pipelineId"] = pipelineId;
  out["status"] = status;
  out["startedAt"] = startedAt;
  out["completedAt"] = optional_json(completedAt);
  // An unfinished run shows null here, which keeps "not known yet" apart from a run of 0 seconds.
  out["duration"] = optional_json(duration);
  out["assetsExtracted"] = assetsExtracted;
  out["changesDetected"] = changesDetected;
  out["errorMessage"] = optional_json(errorMessage);
  out["snapshotId"] = optional_json(snapshotId);
  return out;
}

}  // namespace ostrel::server::api::schemas
