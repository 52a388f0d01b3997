/*
 * Implements the analysis result, its warnings and explorer tree, and the analysis input, mostly
 * as conversions to and from JSON. Each from_json fills a fresh record through a FieldReader and
 * calls finish() before returning, so a failed read ends in a ValidationError and no partial
 * record gets out. Nested lists go through the element type's own from_json and to_json. The graph
 * keeps no index beside its lists, so lookups see changes to the nodes at once.
 */
#include "ostrel/lineage/models/graph.hpp"

#include <utility>

#include "ostrel/lineage/models/field_reader.hpp"
#include "ostrel/lineage/models/warning_text.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::lineage {
namespace {

// The record layer writes an aware UTC time with "Z" where isoformat() writes "+00:00".
std::string json_timestamp(timeutil::TimePoint t) {
  std::string text = timeutil::isoformat(t);
  constexpr std::string_view UTC_OFFSET = "+00:00";
  // "12:00:00+00:00" becomes "12:00:00Z"; text with another ending is returned unchanged. The name
  // before :: is looked up as a namespace, so the local variable `text` does not get in the way.
  if (text::ends_with(text, UTC_OFFSET))
    text.replace(text.size() - UTC_OFFSET.size(), UTC_OFFSET.size(), "Z");
  return text;
}

// Calls to_json() without arguments, so it suits records whose form has no options. An empty
// container gives [] rather than null.
template <class Records>
Json records_json(const Records& records) {
  Json out = Json::array();
  for (const auto& record : records) out.push_back(record.to_json());
  return out;
}

}  // namespace

std::string new_short_id() {
  std::string hex = text::replace(uuid4(), "-", "");
  // The version digit of a UUID is its 13th hex digit, so the ten kept here come from the random
  // part: 40 bits.
  return hex.substr(0, 10);
}

ParseWarning ParseWarning::from_json(const Json& input) {
  detail::FieldReader reader("ParseWarning", input);
  ParseWarning warning;
  reader.text("code", warning.code, detail::REQUIRED);
  reader.text("message", warning.message, detail::REQUIRED);
  reader.text("sql_fragment", warning.sql_fragment);
  // Absent or null leaves the position unset; to_json writes that back as null, so the key is
  // present in the output either way.
  reader.four_integers("position", warning.position);
  reader.enumeration("severity", warning.severity);
  reader.finish();
  return warning;
}

Json ParseWarning::to_json() const {
  Json out = Json::object();
  out["code"] = code;
  out["message"] = message;
  out["sql_fragment"] = sql_fragment;
  out["position"] = position ? Json(*position) : Json(nullptr);
  out["severity"] = to_string(severity);
  return out;
}

MetadataTreeNode MetadataTreeNode::from_json(const Json& input) {
  detail::FieldReader reader("MetadataTreeNode", input);
  MetadataTreeNode node;
  reader.text("type", node.type, detail::REQUIRED);
  reader.text("name", node.name, detail::REQUIRED);
  reader.text("fqn", node.fqn, detail::REQUIRED);
  reader.object("properties", node.properties);
  // Recurses through this same function until a node has no children. Failures gain one prefix per
  // level, such as "children.0.children.2.name".
  reader.records<MetadataTreeNode>("children", node.children);
  reader.finish();
  return node;
}

Json MetadataTreeNode::to_json() const {
  Json out = Json::object();
  out["type"] = type;
  out["name"] = name;
  out["fqn"] = fqn;
  out["properties"] = properties;
  out["children"] = records_json(children);
  return out;
}

// Takes the node as it is: no id or fqn is built here, so a node without them must be completed
// first, as LineageNode::create does, or the lookups cannot tell it apart.
LineageNode& LineageGraph::add_node(LineageNode node) {
  return nodes.emplace_back(std::move(node));
}

LineageEdge& LineageGraph::add_edge(LineageEdge edge) {
  return edges.emplace_back(std::move(edge));
}

// Only this path rewrites the texts; from_json stores warnings as they were read. `warnings` is a
// vector, so adding one may invalidate references to earlier ones.
void LineageGraph::add_warning(ParseWarning warning) {
  warning.message = readable_warning_text(warning.message);
  warning.sql_fragment = readable_warning_text(warning.sql_fragment);
  warnings.push_back(std::move(warning));
}

// Scans from the front on each call, so its cost grows with the graph. The pointer refers to the
// stored node, and changing its id takes effect for the next lookup.
LineageNode* LineageGraph::get_node_by_id(std::string_view node_id) {
  for (auto& node : nodes) {
    if (node.id == node_id) return &node;
  }
  return nullptr;
}

const LineageNode* LineageGraph::get_node_by_id(std::string_view node_id) const {
  // The cast relies on the other overload only reading the graph; it must not start to modify
  // anything.
  return const_cast<LineageGraph*>(this)->get_node_by_id(node_id);
}

LineageNode* LineageGraph::get_node_by_fqn(std::string_view fqn) {
  for (auto& node : nodes) {
    if (node.fqn == fqn) return &node;
  }
  return nullptr;
}

const LineageNode* LineageGraph::get_node_by_fqn(std::string_view fqn) const {
  return const_cast<LineageGraph*>(this)->get_node_by_fqn(fqn);
}

LineageGraph LineageGraph::from_json(const Json& input) {
  detail::FieldReader reader("LineageGraph", input);
  LineageGraph graph;
  // When absent, the id made by the member initializer stays; likewise `created_at` keeps the time
  // at which `graph` was constructed.
  reader.text("id", graph.id);
  reader.text("dialect", graph.dialect, detail::REQUIRED);
  reader.text("sql", graph.sql, detail::REQUIRED);
  reader.records<LineageNode>("nodes", graph.nodes);
  reader.records<LineageEdge>("edges", graph.edges);
  reader.records<Relation>("relations", graph.relations);
  reader.records<ParseWarning>("warnings", graph.warnings);
  reader.timestamp("created_at", graph.created_at);
  reader.object("metadata", graph.metadata);
  reader.records<MetadataTreeNode>("metadata_tree", graph.metadata_tree);
  reader.finish();
  return graph;
}

Json LineageGraph::to_json(bool by_alias) const {
  Json out = Json::object();
  out["id"] = id;
  out["dialect"] = dialect;
  out["sql"] = sql;
  Json node_list = Json::array();
  // Written out instead of using records_json because nodes need `by_alias` passed on.
  for (const auto& node : nodes) node_list.push_back(node.to_json(by_alias));
  out["nodes"] = std::move(node_list);
  out["edges"] = records_json(edges);
  out["relations"] = records_json(relations);
  out["warnings"] = records_json(warnings);
  out["created_at"] = json_timestamp(created_at);
  out["metadata"] = metadata;
  out["metadata_tree"] = records_json(metadata_tree);
  return out;
}

DataSource DataSource::create(DataSource fields) {
  fields._require_sql_or_file();
  return fields;
}

void DataSource::_require_sql_or_file() const {
  // Tests for emptiness only: a blank text counts as SQL, and the file is not opened. The empty
  // field name marks a failure of the whole record.
  if (sql.empty() && file_path.empty()) {
    throw ValidationError("DataSource", {{"", "DataSource requires either 'sql' or 'file_path'"}});
  }
}

DataSource DataSource::from_json(const Json& input) {
  detail::FieldReader reader("DataSource", input);
  DataSource source;
  reader.text("id", source.id);
  reader.text("dialect", source.dialect, detail::REQUIRED);
  reader.text("sql", source.sql);
  reader.text("file_path", source.file_path);
  reader.object("metadata", source.metadata);
  reader.finish();
  // Runs after finish() so that a wrong type is reported as such: with "sql": 5 and no path, `sql`
  // is still empty here, and testing earlier would hide the real failure.
  source._require_sql_or_file();
  return source;
}

Json DataSource::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["dialect"] = dialect;
  out["sql"] = sql;
  out["file_path"] = file_path;
  out["metadata"] = metadata;
  return out;
}

}  // namespace ostrel::lineage
