/*
 * Implements the nodes, edges and relations of a lineage graph: checks, derived identities and
 * JSON forms. create() and from_json() both end by filling in an empty id, while an id that was
 * given is kept. A node's id falls back to its dotted name; edges and relations get leading hex
 * digits of an md5 over their identifying parts, so equal parts give equal ids across runs. Ids
 * are not refreshed when a field changes later.
 */
#include "ostrel/lineage/models/graph_elements.hpp"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "ostrel/lineage/models/field_reader.hpp"
#include "ostrel/util/hashing_md5.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage {
namespace {

// Writes unset as null, so the key still appears in the output. Both arms are made Json because
// the conditional needs a common type.
template <class T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// OptionalText is not a std::optional, so the template above cannot match it.
Json optional_json(const OptionalText& value) { return value ? Json(*value) : Json(nullptr); }

// Reads through a std::optional, the form the reader knows. Unlike the reader's own methods it
// assigns `out` even when the key is absent, so it belongs on a freshly built record.
void read_text(detail::FieldReader& reader, std::string_view key, OptionalText& out) {
  std::optional<std::string> read;
  reader.text(key, read);
  out = std::move(read);
}

// Starts from {} so that an absent key yields an empty object, not null.
void read_object(detail::FieldReader& reader, RecordMetadata& out) {
  Json read = Json::object();
  reader.object("metadata", read);
  out = std::move(read);
}

// Part of the identity of edges: another length changes each derived edge id, and ids stored
// earlier no longer match.
constexpr std::size_t kEdgeIdDigits = 12;

std::size_t joined_size(std::initializer_list<std::string_view> parts) {
  // One separator between neighbours, so at least one part is required; with none the subtraction
  // would wrap around. For "a", "DIRECT", "b" and two empty parts: 4 separators + 8 characters =
  // 12 bytes.
  std::size_t size = parts.size() - 1;
  for (std::string_view part : parts) size += part.size();
  return size;
}

// Writes the parts joined by NUL from `at`, which has room for joined_size(parts) bytes.
void write_joined(char* at, std::initializer_list<std::string_view> parts) {
  for (const std::string_view* part = parts.begin(); part != parts.end(); ++part) {
    // The separator is written for empty parts too, which keeps positions apart: "a", "b", "" and
    // "a", "", "b" give different bytes.
    if (part != parts.begin()) *at++ = '\0';
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (part->empty()) continue;
    std::memcpy(at, part->data(), part->size());
    at += part->size();
  }
}

// Short identity of a record: the leading hex digits of the md5 of its parts joined by NUL,
// digested in one pass from one buffer.
std::string digest_id(std::initializer_list<std::string_view> parts, std::size_t digits) {
  std::size_t size = joined_size(parts);
  // Short inputs avoid a heap allocation; exactly 512 bytes still fit. `spill` is declared out
  // here because `joined` may point into it until the digest is done.
  char local[512];
  std::string spill;
  char* joined = local;
  if (size > sizeof local) {
    spill.resize(size);
    joined = spill.data();
  }
  write_joined(joined, parts);
  // The size is passed explicitly since the bytes contain NULs, at which a plain C string would
  // end.
  return hashing::hex_prefix(hashing::Md5::of(std::string_view(joined, size)), digits);
}

}  // namespace

LineageNode LineageNode::create(LineageNode fields) {
  // Throws before anything is derived, so a confidence out of range yields no node.
  fields.validate();
  fields._build_fqn_and_id();
  return fields;
}

void LineageNode::validate() const {
  // Written so that NaN fails too.
  if (!(confidence >= 0.0)) {
    throw ValidationError("LineageNode",
                          {{"confidence", "Input should be greater than or equal to 0"}});
  }
  if (!(confidence <= 1.0)) {
    throw ValidationError("LineageNode",
                          {{"confidence", "Input should be less than or equal to 1"}});
  }
}

// Joins the parts that are not empty: database "db", no schema, table "t", name "c" give "db.t.c".
// A given fqn is kept even if it disagrees with the parts. The id comes last because it copies the
// finished fqn; if all parts are empty, both stay empty.
void LineageNode::_build_fqn_and_id() {
  if (fqn.empty()) {
    for (const std::string* part : {&database, &schema_name, &table, &name}) {
      if (part->empty()) continue;
      if (!fqn.empty()) fqn += '.';
      fqn += *part;
    }
  }
  if (id.empty()) id = fqn;
}

LineageNode LineageNode::from_json(const Json& input) {
  detail::FieldReader reader("LineageNode", input);
  LineageNode node;
  reader.text("id", node.id);
  reader.enumeration("type", node.type, detail::REQUIRED);
  reader.text("name", node.name, detail::REQUIRED);
  reader.text("fqn", node.fqn);
  reader.text("table", node.table);
  // "schema" wins when both keys are present, and "schema_name" is then ignored. A failure is
  // reported under the key that was read.
  reader.text(reader.has("schema") ? "schema" : "schema_name", node.schema_name);
  reader.text("database", node.database);
  reader.number("confidence", node.confidence);
  reader.text("parent_id", node.parent_id);
  read_text(reader, "data_type", node.data_type);
  read_text(reader, "direction", node.direction);
  reader.boolean("is_nullable", node.is_nullable);
  reader.boolean("is_primary_key", node.is_primary_key);
  reader.boolean("is_foreign_key", node.is_foreign_key);
  reader.boolean("is_distribution_key", node.is_distribution_key);
  reader.boolean("is_partition_key", node.is_partition_key);
  read_text(reader, "default_value", node.default_value);
  reader.integer("ordinal", node.ordinal);
  read_text(reader, "description", node.description);
  read_object(reader, node.metadata);
  // Moves the range failure into the reader, so one exception lists it together with wrong types
  // and missing fields: a numeric name and a confidence of 2 are reported at once.
  try {
    node.validate();
  } catch (const ValidationError& error) {
    for (const auto& field : error.errors()) reader.fail(field.field, field.message);
  }
  reader.finish();
  // Only after finish(), so that the name and id are derived from fields that passed.
  node._build_fqn_and_id();
  return node;
}

Json LineageNode::to_json(bool by_alias) const {
  Json out = Json::object();
  out["id"] = id;
  out["type"] = to_string(type);
  out["name"] = name;
  out["fqn"] = fqn;
  out["table"] = table;
  // from_json accepts either key, so both forms can be read back.
  out[by_alias ? "schema" : "schema_name"] = schema_name;
  out["database"] = database;
  out["confidence"] = confidence;
  out["parent_id"] = optional_json(parent_id);
  out["data_type"] = optional_json(data_type);
  out["direction"] = optional_json(direction);
  out["is_nullable"] = optional_json(is_nullable);
  out["is_primary_key"] = optional_json(is_primary_key);
  out["is_foreign_key"] = optional_json(is_foreign_key);
  out["is_distribution_key"] = optional_json(is_distribution_key);
  out["is_partition_key"] = optional_json(is_partition_key);
  out["default_value"] = optional_json(default_value);
  out["ordinal"] = optional_json(ordinal);
  out["description"] = optional_json(description);
  out["metadata"] = metadata.json();
  return out;
}

void shorten_edge_text(std::string& text) {
  // Code points never outnumber bytes.
  if (text.size() <= EDGE_TEXT_LIMIT) return;
  std::size_t cut = text::byte_offset(text, EDGE_TEXT_LIMIT);
  // Text with multi-byte characters can exceed the limit in bytes but not in code points; it stays
  // whole.
  if (cut >= text.size()) return;
  text.resize(cut);
  // The marker comes on top of the limit, so the result has EDGE_TEXT_LIMIT + 3 code points.
  // Shortening it again cuts at the same place and gives the same text.
  text += "...";
}

LineageEdge LineageEdge::create(LineageEdge fields) {
  fields._build_edge_id();
  return fields;
}

void LineageEdge::_build_edge_id() {
  if (id.empty()) id = derive_id(source_id, type, target_id, transform_expr, condition.view());
}

// Needs no edge object, so an id can be computed before one is built. Order of the parts matters:
// swapping source and target gives another id. An unset condition and an empty one count as the
// same; SQL positions and metadata play no part.
std::string LineageEdge::derive_id(std::string_view source_id, EdgeType type,
                                   std::string_view target_id, std::string_view transform_expr,
                                   std::optional<std::string_view> condition) {
  return digest_id({source_id, to_string(type), target_id, transform_expr, condition.value_or("")},
                   kEdgeIdDigits);
}

// Writes the very bytes that derive_id digests, so equal texts mean equal ids; the two part lists
// must be kept in step. The views must not point into `out`, which is resized and overwritten.
void LineageEdge::write_id_text(std::string& out, std::string_view source_id, EdgeType type,
                                std::string_view target_id, std::string_view transform_expr,
                                std::optional<std::string_view> condition) {
  std::initializer_list<std::string_view> parts = {source_id, to_string(type), target_id,
                                                   transform_expr, condition.value_or("")};
  out.resize(joined_size(parts));
  write_joined(out.data(), parts);
}

LineageEdge LineageEdge::from_json(const Json& input) {
  detail::FieldReader reader("LineageEdge", input);
  LineageEdge edge;
  reader.text("id", edge.id);
  reader.text("source_id", edge.source_id, detail::REQUIRED);
  reader.text("target_id", edge.target_id, detail::REQUIRED);
  // Not required, unlike a relation's type: when absent, the edge keeps its default type.
  reader.enumeration("type", edge.type);
  reader.text("transform_expr", edge.transform_expr);
  reader.integer("sql_start", edge.sql_start);
  reader.integer("sql_end", edge.sql_end);
  read_text(reader, "condition", edge.condition);
  read_object(reader, edge.metadata);
  reader.finish();
  // An empty "id" in the input counts like an absent one and is derived here; a given one is not
  // compared with the derived value.
  edge._build_edge_id();
  return edge;
}

Json LineageEdge::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["source_id"] = source_id;
  out["target_id"] = target_id;
  out["type"] = to_string(type);
  out["transform_expr"] = transform_expr;
  out["sql_start"] = optional_json(sql_start);
  out["sql_end"] = optional_json(sql_end);
  out["condition"] = optional_json(condition);
  out["metadata"] = metadata.json();
  return out;
}

Relation Relation::create(Relation fields) {
  fields._build_relation_id();
  return fields;
}

void Relation::_build_relation_id() {
  if (!id.empty()) return;
  // Metadata is left out, so two relations of the same type between the same ends share an id
  // whatever their metadata says.
  id = digest_id({source_id, to_string(type), target_id}, 10);
}

Relation Relation::from_json(const Json& input) {
  detail::FieldReader reader("Relation", input);
  Relation relation;
  reader.text("id", relation.id);
  reader.enumeration("type", relation.type, detail::REQUIRED);
  reader.text("source_id", relation.source_id, detail::REQUIRED);
  reader.text("target_id", relation.target_id, detail::REQUIRED);
  reader.object("metadata", relation.metadata);
  reader.finish();
  // Follows finish() because the digest needs all three required fields.
  relation._build_relation_id();
  return relation;
}

Json Relation::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["type"] = to_string(type);
  out["source_id"] = source_id;
  out["target_id"] = target_id;
  out["metadata"] = metadata;
  return out;
}

}  // namespace ostrel::lineage
