/*
 * Describes the lineage types to the JSON writer at compile time, so that records can be written
 * straight from their members without building a JSON value first. JsonValue specializations turn
 * an enum or a metadata object into something writable, and JsonFields specializations supply a
 * tuple of keys with getters. The getters are generic lambdas, which is what lets one table serve
 * two record types with equal member names. ResponseRecords adds a top level whose node and edge
 * lists can be swapped for other sources.
 */
#pragma once
// The JSON fields of the records a result or an export shows, in key order. A wire record and the
// graph's record it is made from have the same members, so each pair shares one table.
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ostrel/lineage/exporters/analysis_result.hpp"
#include "ostrel/lineage/models.hpp"
#include "ostrel/util/json_writer.hpp"

namespace ostrel {

// Covers the types that satisfy LineageEnum at once, writing a member as its to_string text. The
// result is a view, so the text behind it has to outlive the call.
template <lineage::LineageEnum E>
struct JsonValue<E> {
  static std::string_view of(E member) { return lineage::to_string(member); }
};

// Hands out a reference instead of copying what may be a large object, so the metadata must stay
// alive while the result is in use.
template <>
struct JsonValue<lineage::RecordMetadata> {
  static const Json& of(const lineage::RecordMetadata& metadata) { return metadata.json(); }
};

namespace lineage::exporters {

// An analysis result whose nodes and edges may come from elsewhere: from the graph itself when
// a large result is written without making its wire records.
template <class Nodes, class Edges>
struct ResponseRecords {
  // All three members are references and own nothing: the response and both lists must outlive
  // this object and the writing done from it.
  const AnalyzeResponse& response;
  const Nodes& nodes;
  const Edges& edges;
};
// Spelled out for compilers that don't deduce an aggregate's arguments (clang 14).
template <class Nodes, class Edges>
ResponseRecords(const AnalyzeResponse&, const Nodes&, const Edges&)
    -> ResponseRecords<Nodes, Edges>;

// The plain case, where both lists are the response's own. The result points into `response`, so
// it must be used while that object still exists.
inline ResponseRecords<std::vector<NodeOut>, std::vector<EdgeOut>> response_records(
    const AnalyzeResponse& response) {
  return {response, response.nodes, response.edges};
}

namespace detail {

// The tuple's order is the key order of the output, so moving an entry changes the text. The
// parentheses in `return (n.id)` matter: with decltype(auto) they make the getter return a
// reference to the member, while a bare `return n.id` would return the member's own type and copy
// strings and metadata for each record written.
struct NodeFields {
  static constexpr std::tuple fields{
      JsonField{"id", [](const auto& n) -> decltype(auto) { return (n.id); }},
      JsonField{"type", [](const auto& n) -> decltype(auto) { return (n.type); }},
      JsonField{"name", [](const auto& n) -> decltype(auto) { return (n.name); }},
      JsonField{"fqn", [](const auto& n) -> decltype(auto) { return (n.fqn); }},
      JsonField{"table", [](const auto& n) -> decltype(auto) { return (n.table); }},
      JsonField{"schema_name", [](const auto& n) -> decltype(auto) { return (n.schema_name); }},
      JsonField{"database", [](const auto& n) -> decltype(auto) { return (n.database); }},
      JsonField{"confidence", [](const auto& n) -> decltype(auto) { return (n.confidence); }},
      JsonField{"parent_id", [](const auto& n) -> decltype(auto) { return (n.parent_id); }},
      JsonField{"data_type", [](const auto& n) -> decltype(auto) { return (n.data_type); }},
      JsonField{"direction", [](const auto& n) -> decltype(auto) { return (n.direction); }},
      JsonField{"is_nullable", [](const auto& n) -> decltype(auto) { return (n.is_nullable); }},
      JsonField{"is_primary_key",
                [](const auto& n) -> decltype(auto) { return (n.is_primary_key); }},
      JsonField{"is_foreign_key",
                [](const auto& n) -> decltype(auto) { return (n.is_foreign_key); }},
      JsonField{"is_distribution_key",
                [](const auto& n) -> decltype(auto) { return (n.is_distribution_key); }},
      JsonField{"is_partition_key",
                [](const auto& n) -> decltype(auto) { return (n.is_partition_key); }},
      JsonField{"default_value", [](const auto& n) -> decltype(auto) { return (n.default_value); }},
      JsonField{"ordinal", [](const auto& n) -> decltype(auto) { return (n.ordinal); }},
      JsonField{"description", [](const auto& n) -> decltype(auto) { return (n.description); }},
      JsonField{"metadata", [](const auto& n) -> decltype(auto) { return (n.metadata); }},
  };
};

// The same scheme for edges. Unlike the node table it has no confidence key, and the offsets
// sql_start and sql_end stand between the expression and the condition.
struct EdgeFields {
  static constexpr std::tuple fields{
      JsonField{"id", [](const auto& e) -> decltype(auto) { return (e.id); }},
      JsonField{"source_id", [](const auto& e) -> decltype(auto) { return (e.source_id); }},
      JsonField{"target_id", [](const auto& e) -> decltype(auto) { return (e.target_id); }},
      JsonField{"type", [](const auto& e) -> decltype(auto) { return (e.type); }},
      JsonField{"transform_expr",
                [](const auto& e) -> decltype(auto) { return (e.transform_expr); }},
      JsonField{"sql_start", [](const auto& e) -> decltype(auto) { return (e.sql_start); }},
      JsonField{"sql_end", [](const auto& e) -> decltype(auto) { return (e.sql_end); }},
      JsonField{"condition", [](const auto& e) -> decltype(auto) { return (e.condition); }},
      JsonField{"metadata", [](const auto& e) -> decltype(auto) { return (e.metadata); }},
  };
};

// A getter is compiled for a record type when it is first applied to it, so a member renamed in
// just one type of the pair shows up as a compile error there.
struct RelationFields {
  static constexpr std::tuple fields{
      JsonField{"id", [](const auto& r) -> decltype(auto) { return (r.id); }},
      JsonField{"type", [](const auto& r) -> decltype(auto) { return (r.type); }},
      JsonField{"source_id", [](const auto& r) -> decltype(auto) { return (r.source_id); }},
      JsonField{"target_id", [](const auto& r) -> decltype(auto) { return (r.target_id); }},
      JsonField{"metadata", [](const auto& r) -> decltype(auto) { return (r.metadata); }},
  };
};

struct WarningFields {
  static constexpr std::tuple fields{
      JsonField{"code", [](const auto& w) -> decltype(auto) { return (w.code); }},
      JsonField{"message", [](const auto& w) -> decltype(auto) { return (w.message); }},
      JsonField{"sql_fragment", [](const auto& w) -> decltype(auto) { return (w.sql_fragment); }},
      JsonField{"position", [](const auto& w) -> decltype(auto) { return (w.position); }},
      JsonField{"severity", [](const auto& w) -> decltype(auto) { return (w.severity); }},
  };
};

// The children are tree nodes themselves, so writing one applies this table again at the next
// level, and nesting in the output follows the depth of the tree.
struct TreeNodeFields {
  static constexpr std::tuple fields{
      JsonField{"type", [](const auto& t) -> decltype(auto) { return (t.type); }},
      JsonField{"name", [](const auto& t) -> decltype(auto) { return (t.name); }},
      JsonField{"fqn", [](const auto& t) -> decltype(auto) { return (t.fqn); }},
      JsonField{"properties", [](const auto& t) -> decltype(auto) { return (t.properties); }},
      JsonField{"children", [](const auto& t) -> decltype(auto) { return (t.children); }},
  };
};

// The record layer writes an aware UTC time with "Z" where isoformat() writes "+00:00".
std::string graph_timestamp(timeutil::TimePoint t);

}  // namespace detail
}  // namespace lineage::exporters

// Both types of a pair inherit the same static `fields`, so their key names and order cannot drift
// apart. A specialization has to be declared before the first use that would instantiate the
// template for its type, so code that writes these records needs this header first.
template <>
struct JsonFields<lineage::exporters::NodeOut> : lineage::exporters::detail::NodeFields {};
template <>
struct JsonFields<lineage::LineageNode> : lineage::exporters::detail::NodeFields {};
template <>
struct JsonFields<lineage::exporters::EdgeOut> : lineage::exporters::detail::EdgeFields {};
template <>
struct JsonFields<lineage::LineageEdge> : lineage::exporters::detail::EdgeFields {};
template <>
struct JsonFields<lineage::exporters::RelationOut> : lineage::exporters::detail::RelationFields {};
template <>
struct JsonFields<lineage::Relation> : lineage::exporters::detail::RelationFields {};
template <>
struct JsonFields<lineage::exporters::WarningOut> : lineage::exporters::detail::WarningFields {};
template <>
struct JsonFields<lineage::ParseWarning> : lineage::exporters::detail::WarningFields {};
template <>
struct JsonFields<lineage::exporters::TreeNodeOut> : lineage::exporters::detail::TreeNodeFields {};
template <>
struct JsonFields<lineage::MetadataTreeNode> : lineage::exporters::detail::TreeNodeFields {};

// The nodes and edges come from the wrapper's own references and the other keys from `r.response`.
// The lists inside the response are therefore ignored here, unless the wrapper refers to them as
// response_records makes it do.
template <class Nodes, class Edges>
struct JsonFields<lineage::exporters::ResponseRecords<Nodes, Edges>> {
  static constexpr std::tuple fields{
      JsonField{"analysis_id",
                [](const auto& r) -> decltype(auto) { return (r.response.analysis_id); }},
      JsonField{"dialect", [](const auto& r) -> decltype(auto) { return (r.response.dialect); }},
      JsonField{"sql", [](const auto& r) -> decltype(auto) { return (r.response.sql); }},
      JsonField{"nodes", [](const auto& r) -> decltype(auto) { return (r.nodes); }},
      JsonField{"edges", [](const auto& r) -> decltype(auto) { return (r.edges); }},
      JsonField{"relations",
                [](const auto& r) -> decltype(auto) { return (r.response.relations); }},
      JsonField{"warnings", [](const auto& r) -> decltype(auto) { return (r.response.warnings); }},
      JsonField{"created_at",
                [](const auto& r) -> decltype(auto) { return (r.response.created_at); }},
      JsonField{"metadata_tree",
                [](const auto& r) -> decltype(auto) { return (r.response.metadata_tree); }},
  };
};

// The graph's own JSON, as LineageGraph::to_json gives it.
template <>
struct JsonFields<lineage::LineageGraph> {
  // Differs from the response table above: the key is id, not analysis_id, and the graph's
  // metadata is added. The created_at getter has no decltype(auto) because it makes a new string
  // on each call; that string must be returned by value, since a reference to it would dangle.
  static constexpr std::tuple fields{
      JsonField{"id", [](const auto& g) -> decltype(auto) { return (g.id); }},
      JsonField{"dialect", [](const auto& g) -> decltype(auto) { return (g.dialect); }},
      JsonField{"sql", [](const auto& g) -> decltype(auto) { return (g.sql); }},
      JsonField{"nodes", [](const auto& g) -> decltype(auto) { return (g.nodes); }},
      JsonField{"edges", [](const auto& g) -> decltype(auto) { return (g.edges); }},
      JsonField{"relations", [](const auto& g) -> decltype(auto) { return (g.relations); }},
      JsonField{"warnings", [](const auto& g) -> decltype(auto) { return (g.warnings); }},
      JsonField{
          "created_at",
          [](const auto& g) { return lineage::exporters::detail::graph_timestamp(g.created_at); }},
      JsonField{"metadata", [](const auto& g) -> decltype(auto) { return (g.metadata); }},
      JsonField{"metadata_tree", [](const auto& g) -> decltype(auto) { return (g.metadata_tree); }},
  };
};

}  // namespace ostrel
