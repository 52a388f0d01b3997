// Adding, finding and enriching nodes.
#include <cstdint>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

bool is_container_type(NodeType type) {
  return type == NodeType::TABLE || type == NodeType::VIEW || type == NodeType::MATERIALIZED_VIEW ||
         type == NodeType::TEMP_TABLE;
}

std::string default_fqn(const NodeSpec& spec) {
  std::vector<std::string> parts;
  for (const std::string* part : {&spec.database, &spec.schema_name, &spec.table, &spec.name}) {
    if (!part->empty()) parts.push_back(*part);
  }
  return parts.empty() ? spec.name : text::join(parts, ".");
}

// Bit n is set when a system schema name is n bytes long: most parts are ruled out by length.
constexpr std::uint64_t kSystemSchemaLengths = [] {
  std::uint64_t lengths = 0;
  for (std::string_view schema : GraphBuilder::SYSTEM_SCHEMAS) lengths |= 1ull << schema.size();
  return lengths;
}();

// The schema names are ASCII and no other code point lower-cases to one of their letters, so a
// byte-wise comparison equals comparing the lower-cased part.
bool is_system_schema(std::string_view part) {
  if (part.size() >= 64 || (kSystemSchemaLengths >> part.size() & 1) == 0) return false;
  for (std::string_view schema : GraphBuilder::SYSTEM_SCHEMAS) {
    if (part.size() != schema.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < part.size() && same; ++i) {
      char c = part[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == schema[i];
    }
    if (same) return true;
  }
  return false;
}

bool names_system_schema(std::string_view dotted) {
  for (std::size_t start = 0;;) {
    std::size_t dot = dotted.find('.', start);
    if (is_system_schema(dotted.substr(start, dot - start))) return true;
    if (dot == std::string_view::npos) return false;
    start = dot + 1;
  }
}

template <class T>
void fill_absent(std::optional<T>& field, const std::optional<T>& offered) {
  if (!field.has_value() && offered.has_value()) field = offered;
}

void fill_absent(OptionalText& field, const std::optional<std::string>& offered) {
  if (!field.has_value() && offered.has_value()) field = *offered;
}

}  // namespace

void GraphBuilder::_update_existing_node(LineageNode& node, const NodeSpec& spec) {
  if (spec.confidence > node.confidence) node.confidence = spec.confidence;
  if (spec.metadata.is_object() && !spec.metadata.empty()) {
    if (!node.metadata.is_object()) node.metadata = Json::object();
    for (const auto& [key, value] : spec.metadata.items()) node.metadata[key] = value;
  }
  fill_absent(node.data_type, spec.data_type);
  fill_absent(node.is_nullable, spec.is_nullable);
  fill_absent(node.is_primary_key, spec.is_primary_key);
  fill_absent(node.is_foreign_key, spec.is_foreign_key);
  fill_absent(node.ordinal, spec.ordinal);
  fill_absent(node.direction, spec.direction);
}

LineageNode* GraphBuilder::scan_external_nodes(std::string_view fqn) const {
  absorb_external_nodes();
  if (external_by_fqn_.empty()) return nullptr;
  auto filed = external_by_fqn_.find(fqn);
  if (filed == external_by_fqn_.end()) return nullptr;
  if (filed->second->fqn == fqn && !filed->second->list_mark.removed) return filed->second;
  // The first one was removed or renamed since: the list decides.
  for (LineageNode* node : external_nodes_) {
    if (node->fqn == fqn && !node->list_mark.removed) return node;
  }
  return nullptr;
}

LineageNode& GraphBuilder::add_node(NodeSpec spec) {
  if (spec.fqn.empty()) spec.fqn = default_fqn(spec);
  TextKeyIndex<LineageNode>::Hash hash = node_index_.hash_of(spec.fqn);
  LineageNode* node = node_index_.find(spec.fqn, hash);
  if (node == nullptr && (node = scan_external_nodes(spec.fqn)) != nullptr) {
    node_index_.insert_or_assign(spec.fqn, hash, node);
  }
  if (node != nullptr) {
    _update_existing_node(*node, spec);
  } else {
    // The new node keeps the fqn it was asked for, so the hash still holds.
    node = &append_new_node(std::move(spec));
    node_index_.insert_or_assign(node->fqn, hash, node);
  }
  if (!recorders_.empty()) record(*node);
  return *node;
}

LineageNode& GraphBuilder::append_new_node(NodeSpec spec) {
  if (is_container_type(spec.type) && spec.database.empty() && spec.schema_name.empty() &&
      spec.fqn.find('.') != std::string::npos) {
    std::vector<std::string> parts = text::split(spec.fqn, ".");
    if (parts.size() == 2 || parts.size() == 3) spec.database = parts[0];
    if (parts.size() == 3) spec.schema_name = parts[1];
  }
  if (names_system_schema(spec.fqn) || names_system_schema(spec.table)) {
    if (!spec.metadata.is_object()) spec.metadata = Json::object();
    spec.metadata["system_table"] = true;
  }
  RecordMetadata metadata;
  if (spec.metadata.is_object()) metadata = std::move(spec.metadata);
  absorb_external_nodes();
  // Built straight into the graph's argument: a node is moved twice on its way into the list.
  LineageNode& stored = graph_.add_node(LineageNode::create({
      .type = spec.type,
      .name = std::move(spec.name),
      .fqn = std::move(spec.fqn),
      .table = std::move(spec.table),
      .schema_name = std::move(spec.schema_name),
      .database = std::move(spec.database),
      .confidence = spec.confidence,
      .parent_id = std::move(spec.parent_id),
      .data_type = std::move(spec.data_type),
      .direction = std::move(spec.direction),
      .is_nullable = spec.is_nullable,
      .is_primary_key = spec.is_primary_key,
      .is_foreign_key = spec.is_foreign_key,
      .is_distribution_key = spec.is_distribution_key,
      .is_partition_key = spec.is_partition_key,
      .default_value = std::move(spec.default_value),
      .ordinal = spec.ordinal,
      .description = std::move(spec.description),
      .metadata = std::move(metadata),
  }));
  seen_nodes_ = graph_.nodes.size();
  return stored;
}

LineageNode* GraphBuilder::get_node_by_fqn(std::string_view fqn) const {
  return node_index_.find(fqn);
}

bool GraphBuilder::has_node(std::string_view fqn) const { return node_index_.contains(fqn); }

}  // namespace ostrel::lineage::resolver
