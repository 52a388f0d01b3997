#pragma once
// Nodes, edges and relations of a lineage graph. Each derives its missing identity once, in its
// factory, so the same inputs give the same ids in every run.
//
// Build a record with designated initialisers through its factory:
//   auto node = LineageNode::create({.type = NodeType::COLUMN, .name = "id", .table = "orders"});
// Fields may be reassigned afterwards; that neither validates nor re-derives the ids.
// Every member has an initialiser ("{}" at least) so that designated initialisers may leave any
// of them out without a missing-initialiser warning.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/models/optional_text.hpp"
#include "ostrel/lineage/models/record_metadata.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage {

// The graph builder's bookkeeping of the list place an entry stands in: its position and whether
// it left the list. It belongs to the place, not to the record: a copy starts unplaced, and
// assigning a record to a listed entry keeps the entry's mark. Never serialised.
class ListMark {
 public:
  static constexpr std::uint32_t UNPLACED = UINT32_MAX;

  ListMark() = default;
  ListMark(const ListMark&) noexcept {}
  ListMark& operator=(const ListMark&) noexcept { return *this; }

  std::uint32_t ordinal = UNPLACED;
  bool removed = false;   // taken out for good
  bool detached = false;  // out of the list, its key kept
};

struct LineageNode {
  std::string id{};  // derived from fqn when empty
  NodeType type = NodeType::TABLE;
  std::string name{};
  std::string fqn{};  // dot-joined database, schema, table, name when empty
  std::string table{};
  std::string schema_name{};  // JSON alias "schema"
  std::string database{};
  double confidence = 1.0;  // 0.0 <= confidence <= 1.0
  std::optional<std::string> parent_id{};
  OptionalText data_type{};
  OptionalText direction{};  // routine parameter mode: "IN", "OUT", "INOUT"
  std::optional<bool> is_nullable{};
  std::optional<bool> is_primary_key{};
  std::optional<bool> is_foreign_key{};
  std::optional<bool> is_distribution_key{};
  std::optional<bool> is_partition_key{};
  OptionalText default_value{};
  std::optional<int> ordinal{};
  OptionalText description{};
  RecordMetadata metadata{};
  ListMark list_mark{};

  // Validates `fields` and derives fqn and id; throws ValidationError.
  static LineageNode create(LineageNode fields);
  // Reads "schema" or "schema_name" (the former wins when both are present); other unknown keys
  // are ignored.
  static LineageNode from_json(const Json& input);
  void validate() const;
  // Keys in field order; the schema under "schema_name", or "schema" when `by_alias`.
  Json to_json(bool by_alias = false) const;

 private:
  void _build_fqn_and_id();
};

struct LineageEdge {
  std::string id{};  // first 12 hex digits of the md5 of the defining fields when empty
  std::string source_id{};
  std::string target_id{};
  EdgeType type = EdgeType::DIRECT;
  std::string transform_expr{};
  std::optional<int> sql_start{};  // character offsets in the raw SQL text
  std::optional<int> sql_end{};
  OptionalText condition{};
  RecordMetadata metadata{};
  ListMark list_mark{};

  static LineageEdge create(LineageEdge fields);
  static LineageEdge from_json(const Json& input);
  Json to_json() const;
  // The id `create` derives from these defining fields.
  static std::string derive_id(std::string_view source_id, EdgeType type,
                               std::string_view target_id, std::string_view transform_expr,
                               std::optional<std::string_view> condition);
  // Overwrites `out` with the text the id is the digest of: the defining fields joined by NUL.
  static void write_id_text(std::string& out, std::string_view source_id, EdgeType type,
                            std::string_view target_id, std::string_view transform_expr,
                            std::optional<std::string_view> condition);

 private:
  void _build_edge_id();
};

// The longest transform or condition text an edge keeps, in code points. Past it the text is
// cut to that many and "..." is appended: a condition of thousands of predicates or an IN list of
// thousands of literals is carried by an edge per column or literal it reads, and whole texts
// made that quadratic in the statement's length.
inline constexpr std::size_t EDGE_TEXT_LIMIT = 2000;
// Cuts `text` as the graph keeps it; shorter texts stay as they are.
void shorten_edge_text(std::string& text);

struct Relation {
  std::string id{};  // first 10 hex digits of the md5 of source, type and target when empty
  RelationType type = RelationType::FOREIGN_KEY;
  std::string source_id{};
  std::string target_id{};
  Json metadata = Json::object();

  static Relation create(Relation fields);
  static Relation from_json(const Json& input);
  Json to_json() const;

 private:
  void _build_relation_id();
};

}  // namespace ostrel::lineage
