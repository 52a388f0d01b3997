// Saving one analysis, loading it back, and listing a project's analyses.
#include <algorithm>
#include <iterator>
#include <utility>

#include "ostrel/server/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/server/storage/kuzu_backend/row_values.hpp"
#include "ostrel/server/storage/kuzu_backend/staging_csv.hpp"
#include "ostrel/util/flat_map.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::server::storage {

using lineage::LineageEdge;
using lineage::LineageGraph;
using lineage::LineageNode;

namespace {

// Counts and warnings are stored on the analysis itself, so list_analyses can report the counts
// without visiting nodes or edges.
constexpr const char* CREATE_ANALYSIS =
    "CREATE (:Analysis {id: $id, project_id: $project_id, dialect: $dialect, sql: $sql, "
    "created_at: $created_at, node_count: $node_count, edge_count: $edge_count, "
    "warning_count: $warning_count, warnings: $warnings})";

// Nodes and edges are staged in CSV files that one LOAD FROM statement each reads: building a
// parameter value per field cost as much as Kuzu's inserts. COPY FROM would be faster still,
// but Kuzu leaves a node table unreadable when a transaction that copied into it rolls back.
constexpr const char* NODE_COLUMNS =
    "(id STRING, name STRING, fqn STRING, node_type STRING, table_name STRING, "
    "schema_name STRING, db_name STRING, parent_id STRING, data_type STRING, "
    "confidence DOUBLE, project_id STRING, analysis_id STRING, datasource_id STRING, "
    "metadata STRING)";
// The bare names on the right are the columns declared in NODE_COLUMNS, so a renamed column has to
// change in both. The leading space separates this text from the load options it is appended to.
constexpr const char* CREATE_LOADED_NODES =
    " CREATE (:LineageNode {id: id, name: name, fqn: fqn, node_type: node_type, "
    "table_name: table_name, schema_name: schema_name, db_name: db_name, parent_id: parent_id, "
    "data_type: data_type, confidence: confidence, project_id: project_id, "
    "analysis_id: analysis_id, datasource_id: datasource_id, metadata: metadata})";
// The columns stand in the order in which write_edge_rows calls its sink, since a row carries
// values without names. A field added in one place needs the same position in the other, and in
// EDGE_FIELDS.
constexpr const char* EDGE_COLUMNS =
    "(src_id STRING, tgt_id STRING, edge_id STRING, edge_type STRING, transform_expr STRING, "
    "confidence DOUBLE, sql_start INT64, sql_end INT64, project_id STRING, "
    "analysis_id STRING, datasource_id STRING, metadata STRING)";
// The ends are looked up one after the other, each by a hash join on the id: written as one
// pattern, Kuzu plans a cross product of every stored node with every other. An end that names
// no stored node drops the edge.
constexpr const char* CREATE_LOADED_EDGES =
    " WITH * MATCH (src:LineageNode {id: src_id}) WITH * MATCH (tgt:LineageNode {id: tgt_id}) "
    "CREATE (src)-[:LINEAGE {edge_id: edge_id, edge_type: edge_type, "
    "transform_expr: transform_expr, confidence: confidence, sql_start: sql_start, "
    "sql_end: sql_end, project_id: project_id, analysis_id: analysis_id, "
    "datasource_id: datasource_id, metadata: metadata}]->(tgt)";

// Texts that are not UTF-8, which the CSV reader refuses, go in as lists of records instead, a
// chunk per statement run, as do all when the temp dir's name reads as a glob pattern.
constexpr const char* CREATE_NODES =
    "UNWIND $rows AS r CREATE (:LineageNode {id: r.id, name: r.name, fqn: r.fqn, "
    "node_type: r.node_type, table_name: r.table_name, schema_name: r.schema_name, "
    "db_name: r.db_name, parent_id: r.parent_id, data_type: r.data_type, "
    "confidence: r.confidence, project_id: r.project_id, analysis_id: r.analysis_id, "
    "datasource_id: r.datasource_id, metadata: r.metadata})";
// Like the staged form, this looks up one end and then the other, so an edge with an end that is
// not stored creates nothing here either.
constexpr const char* CREATE_EDGES =
    "UNWIND $rows AS r WITH r, r.src_id AS src_id MATCH (src:LineageNode {id: src_id}) "
    "WITH src, r, r.tgt_id AS tgt_id MATCH (tgt:LineageNode {id: tgt_id}) "
    "CREATE (src)-[:LINEAGE {edge_id: r.edge_id, edge_type: r.edge_type, "
    "transform_expr: r.transform_expr, confidence: r.confidence, sql_start: r.sql_start, "
    "sql_end: r.sql_end, project_id: r.project_id, analysis_id: r.analysis_id, "
    "datasource_id: r.datasource_id, metadata: r.metadata}]->(tgt)";
// Follows the call order of write_node_rows, as NODE_COLUMNS does: a RecordSink row is a plain
// list of values, and its position is what ties a value to its field.
const std::vector<std::string> NODE_FIELDS = {
    "id",          "name",        "fqn",           "node_type", "table_name",
    "schema_name", "db_name",     "parent_id",     "data_type", "confidence",
    "project_id",  "analysis_id", "datasource_id", "metadata"};
const std::vector<std::string> EDGE_FIELDS = {
    "src_id",    "tgt_id",  "edge_id",    "edge_type",   "transform_expr", "confidence",
    "sql_start", "sql_end", "project_id", "analysis_id", "datasource_id",  "metadata"};
// The most records bound to one statement run: 2500 rows go in as 1000, 1000 and 500.
constexpr std::size_t CHUNK = 1000;

constexpr std::size_t SQL_PREVIEW_LENGTH = 100;

// A graph without warnings is stored as an empty JSON array, not as an empty text.
std::string warnings_json(const LineageGraph& graph) {
  Json warnings = Json::array();
  for (const auto& warning : graph.warnings) warnings.push_back(warning.to_json());
  return json_dumps(warnings);
}

// The values every stored node and edge of one save carries.
struct SaveKeys {
  std::string analysis_id;
  std::string prefix;  // "<analysis id>::"
  std::string project;
  std::string datasource;
};

// Collects rows as records for the parameter path, with the calls a CsvWriter takes.
class RecordSink {
 public:
  explicit RecordSink(const std::vector<std::string>& fields)
      : list_{.fields = fields, .records = {}} {}
  // The value is copied because the row writers build prefixed ids in one reused string; a kept
  // view would change with the next id.
  void text(std::string_view value) { row_.emplace_back(std::string(value)); }
  void number(std::int64_t value) { row_.emplace_back(value); }
  void number(double value) { row_.emplace_back(value); }
  // The null is typed as an integer because the row writers use it just for sql_start and sql_end.
  void null_number() { row_.emplace_back(kuzu::NullOf::INT64); }
  // The exchange hands the row over and leaves a definitely empty one for the next; a plain move
  // would leave its contents unspecified.
  void end_row() { list_.records.push_back(std::exchange(row_, {})); }
  // Moves the collected list out, so the sink is spent after this call.
  kuzu::RecordList take() { return std::move(list_); }

 private:
  kuzu::RecordList list_;
  std::vector<kuzu::Scalar> row_;
};

// One walk serves both CsvWriter and RecordSink, so the two storage paths get the same values in
// the same order. The order of the calls is the column order: moving one shifts values into the
// wrong field.
template <typename Sink>
void write_node_rows(const LineageGraph& graph, const SaveKeys& keys, Sink& sink) {
  std::string stored;
  for (const LineageNode& node : graph.nodes) {
    // The analysis id in front keeps equal node ids of different analyses apart: node "t1" of
    // analysis "a7" is stored as "a7::t1". get_graph takes the prefix off again.
    stored.assign(keys.prefix).append(node.id);
    sink.text(stored);
    sink.text(node.name);
    sink.text(node.fqn);
    sink.text(to_string(node.type));
    sink.text(node.table);
    sink.text(node.schema_name);
    sink.text(node.database);
    // A missing parent and an empty one are both stored as "", which get_graph reads back as no
    // parent. A parent id gets the prefix without a check that the graph holds that node, unlike
    // the ends of an edge.
    if (node.parent_id && !node.parent_id->empty()) {
      stored.assign(keys.prefix).append(*node.parent_id);
      sink.text(stored);
    } else {
      sink.text("");
    }
    sink.text(node.data_type.value_or(""));
    sink.number(node.confidence);
    sink.text(keys.project);
    sink.text(keys.analysis_id);
    sink.text(keys.datasource);
    sink.text(json_dumps(node.metadata));
    sink.end_row();
  }
}

template <typename Sink>
void write_edge_rows(const LineageGraph& graph, const SaveKeys& keys, Sink& sink) {
  // Every end of every edge is looked up: an open-addressing set keeps that to a cache miss or
  // two where a node-based one took about half of the staging time on a large graph.
  FlatSet<std::string_view> node_ids;
  node_ids.reserve(graph.nodes.size());
  // The set holds views into the graph's own id strings, which stay put because the graph is const
  // and outlives the set.
  for (const LineageNode& node : graph.nodes) node_ids.insert(node.id);
  std::string stored;
  // An end that names a node of this graph names its stored copy; any other is kept as written.
  const auto end = [&](const std::string& id) {
    // In analysis "a7", an end "t1" that is among the graph's nodes becomes "a7::t1". An end
    // "b2::t9" that is not stays as it is, and so can name a node stored by analysis "b2".
    if (node_ids.contains(id)) {
      sink.text(stored.assign(keys.prefix).append(id));
    } else {
      sink.text(id);
    }
  };
  const auto number_or_null = [&](const std::optional<int>& value) {
    if (value) {
      // The cast picks the integer overload; a plain int would convert equally well to
      // std::int64_t and to double, and the call would be ambiguous.
      sink.number(static_cast<std::int64_t>(*value));
    } else {
      sink.null_number();
    }
  };
  for (const LineageEdge& edge : graph.edges) {
    end(edge.source_id);
    end(edge.target_id);
    sink.text(edge.id);
    sink.text(to_string(edge.type));
    sink.text(edge.transform_expr);
    // Edges are stored with this constant confidence, which get_graph does not read. It has to be
    // a double literal to pick the overload for the DOUBLE column.
    sink.number(1.0);
    number_or_null(edge.sql_start);
    number_or_null(edge.sql_end);
    sink.text(keys.project);
    sink.text(keys.analysis_id);
    sink.text(keys.datasource);
    sink.text(json_dumps(edge.metadata));
    sink.end_row();
  }
}

}  // namespace

// Saves with an empty datasource id.
void KuzuBackend::save_graph(const LineageGraph& graph, std::string_view project_id) {
  save_graph(graph, project_id, "");
}

void KuzuBackend::save_graph(const LineageGraph& graph, std::string_view project_id,
                             std::string_view datasource_id) {
  const SaveKeys keys{.analysis_id = graph.id,
                      .prefix = graph.id + "::",
                      .project = std::string(project_id),
                      .datasource = std::string(datasource_id)};
  // Declared ahead of the writers and the transaction, so it is destroyed after them: the files
  // are closed and the transaction object is gone before the directory is removed. Both files are
  // also complete before the transaction begins, so a failed write throws before the database is
  // touched.
  const kuzu::StagingDir staging;
  const auto nodes_file = staging.path() / "nodes.csv";
  const auto edges_file = staging.path() / "edges.csv";
  kuzu::CsvWriter nodes(nodes_file);
  write_node_rows(graph, keys, nodes);
  // Must come before the LOAD statement below: rows may still sit in the writer's buffer until
  // this flushes and closes the file.
  nodes.finish();
  kuzu::CsvWriter edges(edges_file);
  write_edge_rows(graph, keys, edges);
  edges.finish();

  // The analysis row, its nodes and its edges share this transaction. An exception on the way
  // leaves the function before commit() is reached, so an analysis is not committed without its
  // graph.
  kuzu::Transaction transaction(*_conn);
  auto analysis = _conn->prepare(CREATE_ANALYSIS);
  analysis->bind("id", keys.analysis_id);
  analysis->bind("project_id", keys.project);
  analysis->bind("dialect", graph.dialect);
  analysis->bind("sql", graph.sql);
  analysis->bind("created_at", timeutil::isoformat(graph.created_at));
  analysis->bind("node_count", static_cast<std::int64_t>(graph.nodes.size()));
  // Counts the edges of the graph as given, including one that is later dropped because an end
  // names no stored node.
  analysis->bind("edge_count", static_cast<std::int64_t>(graph.edges.size()));
  analysis->bind("warning_count", static_cast<std::int64_t>(graph.warnings.size()));
  analysis->bind("warnings", warnings_json(graph));
  _conn->execute(*analysis);

  // Asked after both files are written, since readable() covers just the texts seen so far. One
  // badly encoded text in either file sends nodes and edges alike down the record path, so a save
  // does not mix the two.
  if (staging.loadable() && nodes.readable() && edges.readable()) {
    if (!graph.nodes.empty()) {
      // Nodes go in before edges, because the edge statement looks up stored nodes; the other way
      // round, edges between new nodes would find no ends and be dropped. The load options must
      // come from the writer of the same file, as the null marker in them is chosen against the
      // texts of that file.
      _conn->query(std::string("LOAD WITH HEADERS ") + NODE_COLUMNS + " FROM " +
                   kuzu::cypher_string_literal(nodes_file.string()) + " " + nodes.load_options() +
                   CREATE_LOADED_NODES);
    }
    if (!graph.edges.empty()) {
      _conn->query(std::string("LOAD WITH HEADERS ") + EDGE_COLUMNS + " FROM " +
                   kuzu::cypher_string_literal(edges_file.string()) + " " + edges.load_options() +
                   CREATE_LOADED_EDGES);
    }
  } else {
    // The rows are produced afresh from the graph rather than read back from the staged files.
    RecordSink node_records(NODE_FIELDS);
    write_node_rows(graph, keys, node_records);
    run_in_chunks(CREATE_NODES, node_records.take());
    RecordSink edge_records(EDGE_FIELDS);
    write_edge_rows(graph, keys, edge_records);
    run_in_chunks(CREATE_EDGES, edge_records.take());
  }
  transaction.commit();
}

void KuzuBackend::run_in_chunks(const char* statement_text, kuzu::RecordList records) {
  // Returns before a statement is prepared, so an empty graph costs nothing here.
  if (records.records.empty()) return;
  // Prepared once and bound again for each chunk. This opens no transaction itself: the caller's
  // spans all the chunks.
  auto statement = _conn->prepare(statement_text);
  for (std::size_t start = 0; start < records.records.size(); start += CHUNK) {
    // The end is cut to the number of records: with 2500, the third pass starts at 2000 and ends
    // at 2500, not 3000.
    const std::size_t end = std::min(start + CHUNK, records.records.size());
    kuzu::RecordList chunk{.fields = records.fields, .records = {}};
    // The list was taken by value and each record falls in exactly one chunk, so its contents can
    // be moved out instead of copied.
    chunk.records.assign(std::make_move_iterator(records.records.begin() + start),
                         std::make_move_iterator(records.records.begin() + end));
    statement->bind("rows", chunk);
    _conn->execute(*statement);
  }
}

std::optional<LineageGraph> KuzuBackend::get_graph(std::string_view analysis_id) {
  const std::string aid(analysis_id);
  const auto found =
      run("MATCH (a:Analysis {id: $id}) RETURN a.id, a.dialect, a.sql", {{"id", aid}});
  // Only a missing analysis row gives nothing; a stored analysis without nodes still comes back as
  // an empty graph.
  if (found.empty()) return std::nullopt;
  LineageGraph graph;
  graph.id = aid;
  graph.dialect = kuzu::text_or_empty(found.front()["a.dialect"]);
  graph.sql = kuzu::text_or_empty(found.front()["a.sql"]);

  const std::string prefix = aid + "::";
  // Undoes what the row writers did to ids, for this analysis alone: for "a7", "a7::t1" becomes
  // "t1", while "b2::t9" keeps its prefix and still names the other analysis's node.
  const auto strip_id = [&](const std::string& stored) {
    return text::starts_with(stored, prefix) ? stored.substr(prefix.size()) : stored;
  };
  for (const auto& row : run("MATCH (n:LineageNode {analysis_id: $aid}) RETURN n.id, "
                             "n.node_type, n.name, n.fqn, n.table_name, n.schema_name, "
                             "n.db_name, n.parent_id, n.confidence, n.metadata",
                             {{"aid", aid}})) {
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
  }
  // The filter is on the edge's own analysis id, not on those of its ends. An edge into another
  // analysis's node is therefore returned, although that node is not among the nodes loaded above.
  for (const auto& row : run("MATCH (s:LineageNode)-[r:LINEAGE]->(t:LineageNode) "
                             "WHERE r.analysis_id = $aid RETURN r.edge_id, r.edge_type, "
                             "r.transform_expr, r.metadata, s.id AS src_id, t.id AS tgt_id",
                             {{"aid", aid}})) {
    graph.add_edge(LineageEdge::create({
        .id = kuzu::text_or_empty(row["r.edge_id"]),
        .source_id = strip_id(kuzu::required_text(row, "src_id")),
        .target_id = strip_id(kuzu::required_text(row, "tgt_id")),
        .type = lineage::edge_type_from_string(kuzu::required_text(row, "r.edge_type")),
        .transform_expr = kuzu::text_or_empty(row["r.transform_expr"]),
        .metadata = kuzu::json_or_empty_object(row["r.metadata"]),
    }));
  }
  return graph;
}

// Newest first, by the stored creation time. The counts are those recorded at save time, and a
// project without analyses gives an empty list.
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

// Builds a node from a row whose columns are named after a query variable: with prefix "n" it
// reads "n.fqn", "n.id" and so on. Unlike get_graph it leaves the id as stored, with the analysis
// id in front.
LineageNode KuzuBackend::_row_to_node(const kuzu::Row& row, std::string_view prefix) {
  const std::string p = std::string(prefix) + ".";
  const std::string fqn = kuzu::required_text(row, p + "fqn");
  const std::string table = kuzu::required_text(row, p + "table_name");
  const std::string node_type = kuzu::required_text(row, p + "node_type");
  std::string parent = kuzu::optional_text(row, p + "parent_id");
  const std::string data_type = kuzu::optional_text(row, p + "data_type");
  // Other node types without a parent stay without one.
  if (parent.empty() && node_type == "COLUMN") {
    // A column without stored parent hangs under its table's qualified name.
    const std::size_t dot = fqn.rfind('.');
    if (dot != std::string::npos) {
      // "sales.orders.id" gives "sales.orders". This is a qualified name, whereas a stored parent
      // is a prefixed node id, so callers can meet either form in parent_id.
      parent = fqn.substr(0, dot);
    } else {
      // Without a dot the table name serves, and a column with no table name falls back to its own
      // fqn.
      parent = table.empty() ? fqn : table;
    }
  }
  // A query may leave this column out; the node then gets an empty object.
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

}  // namespace ostrel::server::storage
