/*
 * Turns JSON into the result records and back. Each from_json names its fields to a reader one
 * after another and ends with finish, so a bad field does not stop the reading and one error can
 * name several. Fields that are not marked REQUIRED keep the member's initial value when their key
 * is missing. Writing goes through json_value.
 */
#include "ostrel/lineage/exporters/analysis_result.hpp"

#include "ostrel/lineage/exporters/record_fields.hpp"
#include "ostrel/lineage/exporters/wire_json.hpp"

namespace ostrel::lineage::exporters {

NodeOut NodeOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("NodeOut", input);
  NodeOut out;
  // REQUIRED fields must be present even where the struct gives the member a value: a node without
  // a type is refused and does not become a TABLE.
  reader.text("id", out.id, REQUIRED);
  reader.enumeration("type", out.type, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.text("fqn", out.fqn, REQUIRED);
  reader.text("table", out.table);
  reader.text("schema_name", out.schema_name);
  reader.text("database", out.database);
  // A whole number such as 1 is accepted as well as 1.5, and no range is checked; the text "1" is
  // refused. A missing key leaves 1.0, but null is an error because the member is not optional.
  reader.number("confidence", out.confidence);
  reader.text("parent_id", out.parent_id);
  reader.text("data_type", out.data_type);
  reader.text("direction", out.direction);
  reader.boolean("is_nullable", out.is_nullable);
  reader.boolean("is_primary_key", out.is_primary_key);
  reader.boolean("is_foreign_key", out.is_foreign_key);
  reader.boolean("is_distribution_key", out.is_distribution_key);
  reader.boolean("is_partition_key", out.is_partition_key);
  reader.text("default_value", out.default_value);
  // Accepts 3 but neither 3.0 nor "3"; null or a missing key leaves the member empty.
  reader.integer("ordinal", out.ordinal);
  reader.text("description", out.description);
  reader.object("metadata", out.metadata);
  // Must come after the last field: this is where the collected failures are thrown, so a partly
  // filled record is not returned.
  reader.finish();
  return out;
}

// Empty optional members are written as null and not left out, so each node has the same keys and
// the output can be read back by from_json.
Json NodeOut::to_json() const { return json_value(*this); }

EdgeOut EdgeOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("EdgeOut", input);
  EdgeOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("source_id", out.source_id, REQUIRED);
  reader.text("target_id", out.target_id, REQUIRED);
  reader.enumeration("type", out.type, REQUIRED);
  reader.text("transform_expr", out.transform_expr);
  reader.integer("sql_start", out.sql_start);
  reader.integer("sql_end", out.sql_end);
  reader.text("condition", out.condition);
  reader.object("metadata", out.metadata);
  reader.finish();
  return out;
}

Json EdgeOut::to_json() const { return json_value(*this); }

RelationOut RelationOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("RelationOut", input);
  RelationOut out;
  reader.text("id", out.id, REQUIRED);
  // Read as plain text, so an unfamiliar type passes here, whereas the enumeration in an edge
  // refuses it.
  reader.text("type", out.type, REQUIRED);
  reader.text("source_id", out.source_id, REQUIRED);
  reader.text("target_id", out.target_id, REQUIRED);
  reader.object("metadata", out.metadata);
  reader.finish();
  return out;
}

Json RelationOut::to_json() const { return json_value(*this); }

WarningOut WarningOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("WarningOut", input);
  WarningOut out;
  reader.text("code", out.code, REQUIRED);
  reader.text("message", out.message, REQUIRED);
  reader.text("sql_fragment", out.sql_fragment);
  // Takes null or an array of exactly four integers; three, five or a text among them is an error.
  reader.four_integers("position", out.position);
  reader.enumeration("severity", out.severity, REQUIRED);
  reader.finish();
  return out;
}

Json WarningOut::to_json() const { return json_value(*this); }

TreeNodeOut TreeNodeOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("TreeNodeOut", input);
  TreeNodeOut out;
  reader.text("type", out.type, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.text("fqn", out.fqn, REQUIRED);
  reader.object("properties", out.properties);
  // Children are records of this same type, so the reading goes one level deeper for each level of
  // the tree and ends at nodes whose list is empty or missing.
  reader.records<TreeNodeOut>("children", out.children);
  reader.finish();
  return out;
}

Json TreeNodeOut::to_json() const { return json_value(*this); }

// The lists are read independently, and an edge's source_id is not looked up among the nodes here.
// A failure inside a list carries its place, so a bad type in the first edge is reported as
// "edges.0.type".
AnalyzeResponse AnalyzeResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("AnalyzeResponse", input);
  AnalyzeResponse out;
  reader.text("analysis_id", out.analysis_id, REQUIRED);
  reader.text("dialect", out.dialect, REQUIRED);
  reader.text("sql", out.sql, REQUIRED);
  reader.records<NodeOut>("nodes", out.nodes, REQUIRED);
  reader.records<EdgeOut>("edges", out.edges, REQUIRED);
  reader.records<RelationOut>("relations", out.relations);
  // An analysis without warnings must still send an empty list; relations and metadata_tree may be
  // left out and then stay empty.
  reader.records<WarningOut>("warnings", out.warnings, REQUIRED);
  reader.timestamp("created_at", out.created_at, REQUIRED);
  reader.records<TreeNodeOut>("metadata_tree", out.metadata_tree);
  reader.finish();
  return out;
}

}  // namespace ostrel::lineage::exporters
