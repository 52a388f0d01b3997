// Adding edges without duplicates, and the lookups by target.
#include <utility>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/util/pyrepr.hpp"

namespace ostrel::lineage::resolver {

namespace {

constexpr char kKeySeparator = '\0';

const Json* meta_value(const Json& metadata, std::string_view key) {
  if (!metadata.is_object()) return nullptr;
  auto found = metadata.find(key);
  return found == metadata.end() ? nullptr : &*found;
}

void append_part(std::string& key, std::string_view part) {
  key += kKeySeparator;
  key += part;
}

void write_key_prefix(std::string& key, std::string_view source_id, EdgeType type,
                      std::string_view target_id, std::string_view transform_expr,
                      const std::optional<std::string>& condition) {
  key.clear();
  key += source_id;
  append_part(key, to_string(type));
  append_part(key, target_id);
  append_part(key, transform_expr);
  append_part(key, condition ? std::string_view(*condition) : std::string_view());
}

void append_meta_part(std::string& key, const Json* value) {
  key += kKeySeparator;
  if (value != nullptr) ostrel::append_py_str(key, *value);
}

}  // namespace

std::string GraphBuilder::_edge_key(const LineageEdge& edge) {
  std::string key;
  write_key_prefix(key, edge.source_id, edge.type, edge.target_id, edge.transform_expr,
                   edge.condition);
  for (std::string_view field : EDGE_KEY_META_FIELDS) {
    append_meta_part(key, meta_value(edge.metadata, field));
  }
  return key;
}

void GraphBuilder::key_of(const EdgeSpec& spec, EdgeType type, std::string& key) const {
  write_key_prefix(key, spec.source_id, type, spec.target_id, spec.transform_expr, spec.condition);
  for (std::string_view field : EDGE_KEY_META_FIELDS) {
    // The merged metadata's value: the call's, else the branch's, else the statement's.
    const Json* value = meta_value(spec.metadata, field);
    if (value == nullptr) value = meta_value(branch_meta, field);
    if (value == nullptr) value = meta_value(statement_meta, field);
    append_meta_part(key, value);
  }
}

LineageEdge& GraphBuilder::add_edge(EdgeSpec spec) {
  EdgeType type = spec.type.value_or(EdgeType::DIRECT);
  key_of(spec, type, key_buffer_);
  if (LineageEdge* existing = edge_index_.find(key_buffer_)) {
    if (!recorders_.empty()) record(*existing);
    return *existing;
  }

  Json metadata = statement_meta.is_object() ? statement_meta : Json::object();
  for (const Json* layer : {&branch_meta, &spec.metadata}) {
    if (!layer->is_object()) continue;
    for (const auto& [name, value] : layer->items()) metadata[name] = value;
  }
  LineageEdge edge = LineageEdge::create({.source_id = std::move(spec.source_id),
                                          .target_id = std::move(spec.target_id),
                                          .type = type,
                                          .transform_expr = std::move(spec.transform_expr),
                                          .sql_start = spec.sql_start,
                                          .sql_end = spec.sql_end,
                                          .condition = std::move(spec.condition),
                                          .metadata = std::move(metadata)});
  // The list indexes catch up when next asked, so that runs that never ask do not pay for them.
  LineageEdge& stored = graph_.add_edge(std::move(edge));
  edge_index_.insert_or_assign(key_buffer_, &stored);
  if (!recorders_.empty()) record(stored);
  return stored;
}

bool GraphBuilder::has_edge(std::string_view source_id, std::string_view target_id,
                            std::string_view edge_type) const {
  for (const LineageEdge* edge : edges_to(target_id)) {
    if (edge->source_id == source_id && to_string(edge->type) == edge_type) return true;
  }
  return false;
}

const LineageEdge* GraphBuilder::first_positioned_edge_into(std::string_view target_id) const {
  for (const LineageEdge* edge : edges_to(target_id)) {
    if (edge->sql_start.has_value()) return edge;
  }
  return nullptr;
}

std::vector<const LineageEdge*> GraphBuilder::edges_into(std::string_view target_id) const {
  std::vector<LineageEdge*> live = edges_to(target_id);
  return {live.begin(), live.end()};
}

}  // namespace ostrel::lineage::resolver
