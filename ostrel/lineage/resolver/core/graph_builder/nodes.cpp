// Adding, finding and enriching nodes.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/naming.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

bool is_container_type(NodeType type) {
  return type == NodeType::TABLE || type == NodeType::VIEW || type == NodeType::MATERIALIZED_VIEW ||
         type == NodeType::TEMP_TABLE;
}

// The non-empty ones of database, schema, table and name, dot-joined.
std::string default_fqn(const NodeSpec& spec) {
  std::string fqn;
  for (const std::string* part : {&spec.database, &spec.schema_name, &spec.table, &spec.name}) {
    if (part->empty()) continue;
    if (!fqn.empty()) fqn += '.';
    fqn += *part;
  }
  return fqn;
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

// Whether `part` is empty or stands in `dotted` between dots or its ends: then every part of it is
// one of `dotted`'s, as a column's table mostly is of its fqn.
bool is_dotted_part_of(std::string_view dotted, std::string_view part) {
  if (part.empty()) return true;
  for (std::size_t at = dotted.find(part); at != std::string_view::npos;
       at = dotted.find(part, at + 1)) {
    std::size_t end = at + part.size();
    if ((at == 0 || dotted[at - 1] == '.') && (end == dotted.size() || dotted[end] == '.')) {
      return true;
    }
  }
  return false;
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

LineageNode* GraphBuilder::node_to_add_to(std::string_view fqn,
                                          TextKeyIndex<LineageNode>::Hash hash) {
  LineageNode* node = node_index_.find(fqn, hash);
  if (node == nullptr && (node = scan_external_nodes(fqn)) != nullptr) {
    node_index_.insert_or_assign(fqn, hash, node);
  }
  return node;
}

LineageNode* GraphBuilder::enrich_node(std::string_view fqn, const NodeSpec& facts) {
  LineageNode* node = node_to_add_to(fqn, node_index_.hash_of(fqn));
  if (node == nullptr) return nullptr;
  _update_existing_node(*node, facts);
  if (!recorders_.empty()) record(*node);
  return node;
}

LineageNode& GraphBuilder::add_node(NodeSpec spec) {
  if (spec.fqn.empty()) spec.fqn = default_fqn(spec);
  TextKeyIndex<LineageNode>::Hash hash = node_index_.hash_of(spec.fqn);
  LineageNode* node = node_to_add_to(spec.fqn, hash);
  if (node != nullptr) {
    _update_existing_node(*node, spec);
  } else {
    // The new node keeps the fqn it was asked for, so the hash still holds.
    node = &append_new_node(spec);
    node_index_.insert_or_assign(node->fqn, hash, node);
  }
  if (!recorders_.empty()) record(*node);
  return *node;
}

LineageNode& GraphBuilder::append_new_node(NodeSpec& spec) {
  if (is_container_type(spec.type) && spec.database.empty() && spec.schema_name.empty() &&
      spec.fqn.find('.') != std::string::npos) {
    if (std::count(spec.fqn.begin(), spec.fqn.end(), '.') <= 2) {
      std::tie(spec.database, spec.schema_name, std::ignore) = parse_fqn_parts(spec.fqn);
    }
  }
  if (names_system_schema(spec.fqn) ||
      (!is_dotted_part_of(spec.fqn, spec.table) && names_system_schema(spec.table))) {
    if (!spec.metadata.is_object()) spec.metadata = Json::object();
    spec.metadata["system_table"] = true;
  }
  RecordMetadata metadata;
  if (spec.metadata.is_object()) metadata = std::move(spec.metadata);
  absorb_external_nodes();
  // Built in its place in the list rather than moved there; a node that fails validation is
  // taken out again.
  LineageNode& stored = graph_.nodes.emplace_back();
  stored.type = spec.type;
  stored.name = std::move(spec.name);
  stored.fqn = std::move(spec.fqn);
  stored.table = std::move(spec.table);
  stored.schema_name = std::move(spec.schema_name);
  stored.database = std::move(spec.database);
  stored.confidence = spec.confidence;
  stored.parent_id = std::move(spec.parent_id);
  stored.data_type = std::move(spec.data_type);
  stored.direction = std::move(spec.direction);
  stored.is_nullable = spec.is_nullable;
  stored.is_primary_key = spec.is_primary_key;
  stored.is_foreign_key = spec.is_foreign_key;
  stored.is_distribution_key = spec.is_distribution_key;
  stored.is_partition_key = spec.is_partition_key;
  stored.default_value = std::move(spec.default_value);
  stored.ordinal = spec.ordinal;
  stored.description = std::move(spec.description);
  stored.metadata = std::move(metadata);
  try {
    stored.validate();
  } catch (...) {
    graph_.nodes.pop_back();
    throw;
  }
  // The fqn was completed from the parts above, as creating the node would; the id is the fqn.
  stored.id = stored.fqn;
  seen_nodes_ = graph_.nodes.size();
  return stored;
}

LineageNode* GraphBuilder::get_node_by_fqn(std::string_view fqn) const {
  return node_index_.find(fqn);
}

bool GraphBuilder::has_node(std::string_view fqn) const { return node_index_.contains(fqn); }

}  // namespace ostrel::lineage::resolver
