// Adding edges without duplicates, and the lookups by target.
#include <algorithm>
#include <array>
#include <utility>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/util/pyrepr.hpp"

namespace ostrel::lineage::resolver {

namespace {

constexpr char kKeySeparator = '\0';

// The values of EDGE_KEY_META_FIELDS, in their order; null for an absent one.
using KeyMetaValues = std::array<const Json*, GraphBuilder::EDGE_KEY_META_FIELDS.size()>;

// Takes the fields still unset from `metadata`, in one pass over its members.
void take_key_meta(const Json& metadata, KeyMetaValues& values) {
  if (!metadata.is_object()) return;
  for (const auto& [name, value] : metadata.get_ref<const Json::object_t&>()) {
    for (std::size_t field = 0; field < values.size(); ++field) {
      if (values[field] == nullptr && name == GraphBuilder::EDGE_KEY_META_FIELDS[field]) {
        values[field] = &value;
      }
    }
  }
}

// Equality of two JSON values, with the small objects of texts that statement and branch facts
// are compared member by member instead of through the general comparison.
bool same_json(const Json& a, const Json& b) {
  if (a.type() != b.type()) return a == b;
  if (a.is_string()) return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
  if (!a.is_object()) return a == b;
  const auto& left = a.get_ref<const Json::object_t&>();
  const auto& right = b.get_ref<const Json::object_t&>();
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](const auto& one, const auto& other) {
                      return one.first == other.first && same_json(one.second, other.second);
                    });
}

void append_meta_part(std::string& key, const Json* value) {
  key += kKeySeparator;
  if (value != nullptr) ostrel::append_py_str(key, *value);
}

}  // namespace

void GraphBuilder::write_edge_key(const LineageEdge& edge, std::string& key) {
  // The key begins with the text the id digests.
  LineageEdge::write_id_text(key, edge.source_id, edge.type, edge.target_id, edge.transform_expr,
                             edge.condition.view());
  KeyMetaValues values{};
  take_key_meta(edge.metadata, values);
  for (const Json* value : values) append_meta_part(key, value);
}

void GraphBuilder::key_of(const EdgeSpec& spec, EdgeType type, std::string& key) const {
  LineageEdge::write_id_text(key, spec.source_id, type, spec.target_id, spec.transform_expr,
                             spec.condition);
  // The merged metadata's values: the call's, else the branch's, else the statement's.
  KeyMetaValues values{};
  take_key_meta(spec.metadata, values);
  take_key_meta(branch_meta, values);
  take_key_meta(statement_meta, values);
  for (const Json* value : values) append_meta_part(key, value);
}

LineageEdge& GraphBuilder::add_edge(EdgeSpec spec) {
  // The key and the id digest the text as the edge keeps it.
  shorten_edge_text(spec.transform_expr);
  if (spec.condition) shorten_edge_text(*spec.condition);
  EdgeType type = spec.type.value_or(EdgeType::DIRECT);
  key_of(spec, type, key_buffer_);
  EdgeKeyIndex::Hash hash = EdgeKeyIndex::hash_of(key_buffer_);
  if (LineageEdge* existing = edge_index_.find(key_buffer_, hash)) {
    if (!recorders_.empty()) record(*existing);
    return *existing;
  }

  // An edge that brings no metadata of its own shares the merged facts of its statement.
  RecordMetadata metadata = spec.metadata.is_object() && !spec.metadata.empty()
                                ? RecordMetadata(merged_edge_metadata(spec.metadata))
                                : statement_edge_metadata();
  // Built in its place in the list rather than moved there; its id comes when asked for.
  LineageEdge& stored = graph_.edges.emplace_back();
  stored.source_id = std::move(spec.source_id);
  stored.target_id = std::move(spec.target_id);
  stored.type = type;
  stored.transform_expr = std::move(spec.transform_expr);
  stored.sql_start = spec.sql_start;
  stored.sql_end = spec.sql_end;
  if (spec.condition && last_condition_ == *spec.condition) {
    stored.condition.share(last_condition_);
  } else if (spec.condition) {
    stored.condition = std::move(spec.condition);
    last_condition_.share(stored.condition);
  }
  stored.metadata = std::move(metadata);
  edge_index_.insert_or_assign(hash, &stored);
  file_new_edge();
  if (!recorders_.empty()) record(stored);
  return stored;
}

Json GraphBuilder::merged_edge_metadata(const Json& own) const {
  Json metadata = statement_meta.is_object() ? statement_meta : Json::object();
  for (const Json* layer : {&branch_meta, &own}) {
    if (!layer->is_object()) continue;
    for (const auto& [name, value] : layer->get_ref<const Json::object_t&>()) {
      metadata[name] = value;
    }
  }
  return metadata;
}

const RecordMetadata& GraphBuilder::statement_edge_metadata() {
  // The tables are public and change between statements: the merge is kept while both stay
  // equal to what it was made from.
  if (!shared_edge_metadata_ || !same_json(shared_edge_metadata_->statement_meta, statement_meta) ||
      !same_json(shared_edge_metadata_->branch_meta, branch_meta)) {
    shared_edge_metadata_ = SharedEdgeMetadata{.statement_meta = statement_meta,
                                               .branch_meta = branch_meta,
                                               .merged = merged_edge_metadata(Json())};
  }
  return shared_edge_metadata_->merged;
}

std::vector<const LineageEdge*> GraphBuilder::edges_into(std::string_view target_id) const {
  std::vector<LineageEdge*> live = edges_to(target_id);
  return {live.begin(), live.end()};
}

}  // namespace ostrel::lineage::resolver
