// Loading an analysis back, and listing a project's analyses.
#include <algorithm>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/row_values.hpp"
#include "ostrel/storage/kuzu_backend/unfinished_saves.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::storage {

using lineage::LineageEdge;
using lineage::LineageGraph;
using lineage::LineageNode;

namespace {

// Counted in characters, not bytes, so a preview never ends inside a multi-byte one.
constexpr std::size_t SQL_PREVIEW_LENGTH = 100;

// A query's whole result lies in the buffer pool: a page of loaded rows takes a share of it.
constexpr std::uint64_t POOL_BYTES_PER_LOADED_ROW = 4096;

}  // namespace

void KuzuBackend::remove_analysis(std::string_view analysis_id) {
  kuzu::remove_save(*_conn, std::string(analysis_id));
}

// Rebuilds a graph from its Analysis node, its LineageNode rows and its LINEAGE rows, in that
// order. The Analysis node is looked up first because a bulk save creates it last: without it the
// rows belong to no finished save, and the id reads as absent. Warnings and the nodes' data types
// are stored but not read here, so a loaded graph is not a full copy of the saved one.
std::optional<LineageGraph> KuzuBackend::get_graph(std::string_view analysis_id) {
  const std::string aid(analysis_id);
  const auto found =
      run("MATCH (a:Analysis {id: $id}) RETURN a.id, a.dialect, a.sql", {{"id", aid}});
  if (found.empty()) return std::nullopt;
  LineageGraph graph;
  graph.id = aid;
  graph.dialect = kuzu::text_or_empty(found.front()["a.dialect"]);
  graph.sql = kuzu::text_or_empty(found.front()["a.sql"]);

  // A save puts "<analysis id>::" before the ids of its own nodes, and this takes it off again:
  // for analysis a1 the stored "a1::t.c" becomes "t.c". An edge may end at a node of another
  // analysis; its "a2::t" lacks this prefix and stays whole, which is the form a save needs to
  // find that node again.
  const std::string prefix = aid + "::";
  const auto strip_id = [&](const std::string& stored) {
    return text::starts_with(stored, prefix) ? stored.substr(prefix.size()) : stored;
  };
  for_each_in_pages(
      "MATCH (n:LineageNode) WHERE n.analysis_id = $aid", "n",
      "RETURN n.id, n.node_type, n.name, n.fqn, n.table_name, n.schema_name, "
      "n.db_name, n.parent_id, n.confidence, n.metadata",
      aid, [&](const kuzu::Row& row) {
        // A save writes empty text for a node without parent, so empty has to turn back into none
        // below rather than into a parent with an empty id.
        const std::string parent = kuzu::text_or_empty(row["n.parent_id"]);
        graph.add_node(LineageNode::create({
            .id = strip_id(kuzu::required_text(row, "n.id")),
            .type = lineage::node_type_from_string(kuzu::required_text(row, "n.node_type")),
            .name = kuzu::required_text(row, "n.name"),
            .fqn = kuzu::required_text(row, "n.fqn"),
            .table = kuzu::required_text(row, "n.table_name"),
            .schema_name = kuzu::required_text(row, "n.schema_name"),
            .database = kuzu::required_text(row, "n.db_name"),
            .confidence = kuzu::as_double(kuzu::required(row, "n.confidence")),
            .parent_id = parent.empty() ? std::nullopt : std::optional(strip_id(parent)),
            .metadata = kuzu::json_or_empty_object(row["n.metadata"]),
        }));
      });
  // The filter is on the edge's analysis, not on that of its ends, so that edges reaching into
  // another analysis are loaded too.
  for_each_in_pages(
      "MATCH (s:LineageNode)-[r:LINEAGE]->(t:LineageNode) "
      "WHERE r.analysis_id = $aid",
      "r",
      "RETURN r.edge_id, r.edge_type, r.transform_expr, r.sql_start, r.sql_end, r.metadata, "
      "s.id AS src_id, t.id AS tgt_id",
      aid, [&](const kuzu::Row& row) {
        graph.add_edge(LineageEdge::create({
            .id = kuzu::text_or_empty(row["r.edge_id"]),
            .source_id = strip_id(kuzu::required_text(row, "src_id")),
            .target_id = strip_id(kuzu::required_text(row, "tgt_id")),
            .type = lineage::edge_type_from_string(kuzu::required_text(row, "r.edge_type")),
            .transform_expr = kuzu::text_or_empty(row["r.transform_expr"]),
            .sql_start = kuzu::optional_position(row["r.sql_start"]),
            .sql_end = kuzu::optional_position(row["r.sql_end"]),
            .metadata = kuzu::json_or_empty_object(row["r.metadata"]),
        }));
      });
  return graph;
}

// Calls `each` for the rows of one analysis, a window of internal offsets at a time. `match` must
// already hold a WHERE that uses $aid, since the window is added with AND, and `records` names the
// variable in it whose offsets are paged. Rows come in the order the database returns them within
// a window; an exception from `each` ends the walk.
void KuzuBackend::for_each_in_pages(const std::string& match, const std::string& records,
                                    const std::string& returns, const std::string& analysis_id,
                                    const std::function<void(const kuzu::Row&)>& each) {
  // A save's COPY gives an analysis's rows one run of internal offsets: pages over them keep
  // each result to a share of the buffer pool, whatever the analysis's size.
  const std::string offset = "offset(ID(" + records + "))";
  // MIN and MAX over no rows give one row of nulls, which is how an analysis without nodes or
  // edges ends here without reading a page.
  const auto bounds = run(match + " RETURN MIN(" + offset + ") AS lo, MAX(" + offset + ") AS hi",
                          {{"aid", analysis_id}});
  if (bounds.empty() || bounds.front()["lo"].is_null()) return;
  const std::int64_t first = kuzu::as_int(bounds.front()["lo"]);
  const std::int64_t last = kuzu::as_int(bounds.front()["hi"]);
  // A pool of 64 MiB gives 67,108,864 / 4096 = 16,384 offsets a page. The lower bound of 1 matters
  // for a tiny pool: a page of 0 would never move the loop forward.
  const auto page = static_cast<std::int64_t>(
      std::max<std::uint64_t>(1, _db->buffer_pool_bytes() / POOL_BYTES_PER_LOADED_ROW));
  const std::string paged =
      match + " AND " + offset + " >= $lo AND " + offset + " < $hi " + returns;
  // Each window takes in lo and leaves out lo + page, so no row is read twice or skipped. With
  // offsets 10 to 25 and a page of 8 the windows are 10-17 and 18-25. Gaps in the offsets only
  // make a page shorter.
  for (std::int64_t lo = first; lo <= last; lo += page) {
    for (const auto& row : run(paged, {{"aid", analysis_id}, {"lo", lo}, {"hi", lo + page}})) {
      each(row);
    }
  }
}

// The counts are those written at save time, not counted from the stored rows: edge_count includes
// edges that were dropped because an end named no stored node. A project without analyses gives an
// empty list.
std::vector<AnalysisSummary> KuzuBackend::list_analyses(std::string_view project_id) {
  std::vector<AnalysisSummary> summaries;
  for (const auto& row :
       run("MATCH (a:Analysis {project_id: $pid}) RETURN a.id, a.dialect, a.sql, a.created_at, "
           "a.node_count, a.edge_count, a.warning_count ORDER BY a.created_at DESC",
           {{"pid", std::string(project_id)}})) {
    summaries.push_back(AnalysisSummary{
        .id = kuzu::text_or_empty(row["a.id"]),
        .project_id = std::string(project_id),
        .dialect = kuzu::text_or_empty(row["a.dialect"]),
        .sql_preview = text::slice(kuzu::text_or_empty(row["a.sql"]), 0,
                                   static_cast<std::ptrdiff_t>(SQL_PREVIEW_LENGTH)),
        .created_at = kuzu::text_or_empty(row["a.created_at"]),
        .node_count = kuzu::as_int(row["a.node_count"]),
        .edge_count = kuzu::as_int(row["a.edge_count"]),
        .warning_count = kuzu::as_int(row["a.warning_count"]),
    });
  }
  return summaries;
}

// Builds a node from a row whose columns are named after the query variable `prefix`, "n" giving
// "n.fqn". Unlike get_graph it leaves the analysis prefix on the id and on a stored parent.
// Parent, data type and metadata columns may be left out of the query; the others must be there or
// the read throws MissingKey.
LineageNode KuzuBackend::row_to_node(const kuzu::Row& row, std::string_view prefix) {
  const std::string p = std::string(prefix) + ".";
  const std::string fqn = kuzu::required_text(row, p + "fqn");
  const std::string table = kuzu::required_text(row, p + "table_name");
  const std::string node_type = kuzu::required_text(row, p + "node_type");
  std::string parent = kuzu::optional_text(row, p + "parent_id");
  const std::string data_type = kuzu::optional_text(row, p + "data_type");
  if (parent.empty() && node_type == "COLUMN") {
    // A column without stored parent hangs under its table's qualified name.
    const std::size_t dot = fqn.rfind('.');
    // "db.s.t.c" gives the parent "db.s.t". Without a dot the table name serves, and a column with
    // no table name either gets its own qualified name.
    if (dot != std::string::npos) {
      parent = fqn.substr(0, dot);
    } else {
      parent = table.empty() ? fqn : table;
    }
  }
  const std::string metadata_column = p + "metadata";
  return LineageNode::create({
      .id = kuzu::required_text(row, p + "id"),
      .type = lineage::node_type_from_string(node_type),
      .name = kuzu::required_text(row, p + "name"),
      .fqn = fqn,
      .table = table,
      .schema_name = kuzu::required_text(row, p + "schema_name"),
      .database = kuzu::required_text(row, p + "db_name"),
      .confidence = kuzu::as_double(kuzu::required(row, p + "confidence")),
      .parent_id = parent.empty() ? std::nullopt : std::optional(parent),
      .data_type = data_type.empty() ? std::nullopt : std::optional(data_type),
      .metadata = row.contains(metadata_column) ? kuzu::json_or_empty_object(row[metadata_column])
                                                : Json::object(),
  });
}

}  // namespace ostrel::storage
