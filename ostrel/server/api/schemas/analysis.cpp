/*
 * Turns the analysis bodies and replies into typed records and back. Each from_json names its
 * record to a reader, starts from the struct's defaults, reads the fields one by one and calls
 * finish before it returns, so a single ValidationError can carry the failures of several fields.
 * Nested records are written by records_json or by the element's own to_json. Each to_json writes
 * every field, including those left at their defaults, so a reply has the same keys whatever the
 * input held.
 */
#include "ostrel/server/api/schemas/analysis.hpp"

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {

ColumnMetaInput ColumnMetaInput::from_json(const Json& input) {
  FieldReader reader = wire_reader("ColumnMetaInput", input);
  ColumnMetaInput out;
  reader.text("name", out.name, REQUIRED);
  reader.text("data_type", out.data_type);
  reader.boolean("is_primary_key", out.is_primary_key);
  reader.boolean("is_nullable", out.is_nullable);
  reader.finish();
  return out;
}

Json ColumnMetaInput::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["data_type"] = data_type;
  out["is_primary_key"] = is_primary_key;
  out["is_nullable"] = is_nullable;
  return out;
}

TableSchemaInput TableSchemaInput::from_json(const Json& input) {
  FieldReader reader = wire_reader("TableSchemaInput", input);
  TableSchemaInput out;
  reader.text("datasource", out.datasource);
  reader.text("database", out.database);
  // `schema` wins whenever it is present, so {"schema": "a", "schema_name": "b"} gives "a". With
  // neither key the second name is tried and the field stays empty.
  reader.text(reader.has("schema") ? "schema" : "schema_name", out.schema_name);
  reader.text("object_type", out.object_type);
  reader.text("view_definition", out.view_definition);
  reader.records<ColumnMetaInput>("columns", out.columns);
  reader.finish();
  return out;
}

Json TableSchemaInput::to_json() const {
  Json out = Json::object();
  out["datasource"] = datasource;
  out["database"] = database;
  // Written under `schema_name` only, which from_json falls back to, so a record that is written
  // and read again keeps its value.
  out["schema_name"] = schema_name;
  out["object_type"] = object_type;
  out["view_definition"] = view_definition;
  out["columns"] = records_json(columns);
  return out;
}

AnalyzeRequest AnalyzeRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("AnalyzeRequest", input);
  AnalyzeRequest out;
  reader.text("sql", out.sql, REQUIRED);
  reader.text("dialect", out.dialect);
  reader.text("project", out.project);
  // The lookup on a const object must not run for an absent key, so both checks come first and a
  // null pointer stands for nothing to count.
  const Json* schemas =
      input.is_object() && input.contains("table_schemas") ? &input["table_schemas"] : nullptr;
  // The size is checked before any entry is read, so an oversized map costs one failure rather
  // than the parsing of every schema in it. A map of exactly 10,000 passes; one of 10,001 is
  // refused with "at most 10000 items after validation, not 10001".
  if (schemas != nullptr && schemas->is_object() && schemas->size() > MAX_TABLE_SCHEMAS) {
    reader.fail({.field = "table_schemas",
                 .message = "Dictionary should have at most " + std::to_string(MAX_TABLE_SCHEMAS) +
                            " items after validation, not " + std::to_string(schemas->size()),
                 .type = "too_long",
                 .location = {std::string("table_schemas")}});
  } else {
    // A missing key, a null and a value of the wrong kind also come here, because the size test
    // applies to objects alone.
    reader.record_map<TableSchemaInput>("table_schemas", out.table_schemas);
  }
  reader.finish();
  return out;
}

Json AnalyzeRequest::to_json() const {
  Json out = Json::object();
  out["sql"] = sql;
  out["dialect"] = dialect;
  out["project"] = project;
  // An empty map and no map are different answers: {} is written back as {}, while an unset
  // optional becomes null.
  if (table_schemas) {
    Json schemas = Json::object();
    for (const auto& [table, schema] : *table_schemas) schemas[table] = schema.to_json();
    out["table_schemas"] = std::move(schemas);
  } else {
    out["table_schemas"] = nullptr;
  }
  return out;
}

DialectInfo DialectInfo::from_json(const Json& input) {
  FieldReader reader = wire_reader("DialectInfo", input);
  DialectInfo out;
  reader.text("name", out.name, REQUIRED);
  reader.text_list("aliases", out.aliases, REQUIRED);
  reader.finish();
  return out;
}

Json DialectInfo::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["aliases"] = aliases;
  return out;
}

DialectsResponse DialectsResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("DialectsResponse", input);
  DialectsResponse out;
  reader.records<DialectInfo>("dialects", out.dialects, REQUIRED);
  reader.finish();
  return out;
}

Json DialectsResponse::to_json() const {
  Json out = Json::object();
  out["dialects"] = records_json(dialects);
  return out;
}

AnalysisSummaryOut AnalysisSummaryOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("AnalysisSummaryOut", input);
  AnalysisSummaryOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("project_id", out.project_id, REQUIRED);
  reader.text("dialect", out.dialect, REQUIRED);
  reader.text("sql_preview", out.sql_preview, REQUIRED);
  reader.text("created_at", out.created_at, REQUIRED);
  // The counts must be JSON integers: 1 is accepted, but 1.0 is refused even though its value is
  // whole.
  reader.integer("node_count", out.node_count, REQUIRED);
  reader.integer("edge_count", out.edge_count, REQUIRED);
  reader.integer("warning_count", out.warning_count, REQUIRED);
  reader.finish();
  return out;
}

Json AnalysisSummaryOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["project_id"] = project_id;
  out["dialect"] = dialect;
  out["sql_preview"] = sql_preview;
  out["created_at"] = created_at;
  out["node_count"] = node_count;
  out["edge_count"] = edge_count;
  out["warning_count"] = warning_count;
  return out;
}

ProjectListResponse ProjectListResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("ProjectListResponse", input);
  ProjectListResponse out;
  reader.text_list("projects", out.projects, REQUIRED);
  reader.finish();
  return out;
}

Json ProjectListResponse::to_json() const {
  Json out = Json::object();
  out["projects"] = projects;
  return out;
}

ProjectAnalysesResponse ProjectAnalysesResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("ProjectAnalysesResponse", input);
  ProjectAnalysesResponse out;
  reader.text("project", out.project, REQUIRED);
  reader.records<AnalysisSummaryOut>("analyses", out.analyses, REQUIRED);
  reader.finish();
  return out;
}

Json ProjectAnalysesResponse::to_json() const {
  Json out = Json::object();
  out["project"] = project;
  out["analyses"] = records_json(analyses);
  return out;
}

LineageQueryResponse LineageQueryResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("LineageQueryResponse", input);
  LineageQueryResponse out;
  reader.text("fqn", out.fqn, REQUIRED);
  reader.text("direction", out.direction, REQUIRED);
  // An empty array satisfies REQUIRED, so a query that finds no nodes can still be reported;
  // leaving the key out fails.
  reader.records<NodeOut>("nodes", out.nodes, REQUIRED);
  reader.finish();
  return out;
}

Json LineageQueryResponse::to_json() const {
  // Keys come out in the order of these assignments, and a test compares the exact text, so moving
  // a line changes the reply.
  Json out = Json::object();
  out["fqn"] = fqn;
  out["direction"] = direction;
  out["nodes"] = records_json(nodes);
  return out;
}

}  // namespace ostrel::server::api::schemas
