// Saving one analysis. Nodes and edges are staged in CSV files, a batch sized to the buffer pool
// at a time, that COPY FROM reads on several threads while the next batch is staged, then the
// Analysis node is created: a save is whole once that node exists, and the rows of one that does
// not finish are removed, at once or at the next open.
//
// A COPY that fails part-way can leave a node table's primary-key index answering wrongly, and
// one rolled back inside a transaction leaves the table unreadable. So COPY runs on its own,
// only when it cannot fail on the rows: any save whose rows might clash goes through CREATE
// statements in one transaction instead, which fails whole with the database's own error.
#include <algorithm>
#include <array>
#include <future>
#include <iterator>
#include <thread>
#include <utility>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/staged_batches.hpp"
#include "ostrel/storage/kuzu_backend/staging_dir.hpp"
#include "ostrel/storage/kuzu_backend/unfinished_saves.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/flat_map.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/pyrepr.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::storage {

using lineage::LineageEdge;
using lineage::LineageGraph;
using lineage::LineageNode;

namespace {

constexpr const char* CREATE_ANALYSIS =
    "CREATE (:Analysis {id: $id, project_id: $project_id, dialect: $dialect, sql: $sql, "
    "created_at: $created_at, node_count: $node_count, edge_count: $edge_count, "
    "warning_count: $warning_count, warnings: $warnings})";

// The staged columns, in the tables' declared order as COPY takes them. The keys of the save
// and the edges' constant confidence are staged too: COPY from a LOAD FROM that adds them holds
// the whole result in memory first, twice the peak of COPY reading the file itself.
const kuzu::Columns NODE_COLUMNS = {{"id", "STRING"},
                                    {"name", "STRING"},
                                    {"fqn", "STRING"},
                                    {"node_type", "STRING"},
                                    {"table_name", "STRING"},
                                    {"schema_name", "STRING"},
                                    {"db_name", "STRING"},
                                    {"parent_id", "STRING"},
                                    {"data_type", "STRING"},
                                    {"confidence", "DOUBLE"},
                                    {"project_id", "STRING"},
                                    {"analysis_id", "STRING"},
                                    {"datasource_id", "STRING"},
                                    {"metadata", "STRING"}};
const kuzu::Columns EDGE_COLUMNS = {
    {"src_id", "STRING"},      {"tgt_id", "STRING"},         {"edge_id", "STRING"},
    {"edge_type", "STRING"},   {"transform_expr", "STRING"}, {"confidence", "DOUBLE"},
    {"sql_start", "INT64"},    {"sql_end", "INT64"},         {"project_id", "STRING"},
    {"analysis_id", "STRING"}, {"datasource_id", "STRING"},  {"metadata", "STRING"}};

// The records of the transactional path, a chunk per statement run.
constexpr const char* CREATE_NODES =
    "UNWIND $rows AS r CREATE (:LineageNode {id: r.id, name: r.name, fqn: r.fqn, "
    "node_type: r.node_type, table_name: r.table_name, schema_name: r.schema_name, "
    "db_name: r.db_name, parent_id: r.parent_id, data_type: r.data_type, "
    "confidence: r.confidence, project_id: r.project_id, analysis_id: r.analysis_id, "
    "datasource_id: r.datasource_id, metadata: r.metadata})";
// An end that names no stored node drops the edge.
constexpr const char* CREATE_EDGES =
    "UNWIND $rows AS r WITH r, r.src_id AS src_id MATCH (src:LineageNode {id: src_id}) "
    "WITH src, r, r.tgt_id AS tgt_id MATCH (tgt:LineageNode {id: tgt_id}) "
    "CREATE (src)-[:LINEAGE {edge_id: r.edge_id, edge_type: r.edge_type, "
    "transform_expr: r.transform_expr, confidence: r.confidence, sql_start: r.sql_start, "
    "sql_end: r.sql_end, project_id: r.project_id, analysis_id: r.analysis_id, "
    "datasource_id: r.datasource_id, metadata: r.metadata}]->(tgt)";
constexpr std::size_t CHUNK = 1000;

// The share of the buffer pool one COPY's staged file may take: Kuzu holds a node's primary key
// index and a relationship's partitioned rows while it copies, several times the file's size.
constexpr std::uint64_t POOL_PER_STAGED_BYTE = 8;

// COPY's share of the machine: past four threads Kuzu's reading and index building gain little.
// The next batch is formatted on as many beside it.
constexpr unsigned COPY_THREADS = 4;

unsigned share_of_machine() {
  return std::clamp(std::thread::hardware_concurrency(), 1U, COPY_THREADS);
}

std::vector<std::string> names_of(const kuzu::Columns& columns) {
  std::vector<std::string> names;
  for (const auto& column : columns) names.push_back(column.first);
  return names;
}

std::string warnings_json(const LineageGraph& graph) {
  Json warnings = Json::array();
  for (const auto& warning : graph.warnings) warnings.push_back(warning.to_json());
  return json_dumps(warnings);
}

}  // namespace

// The values every stored node and edge of one save carries.
struct SaveKeys {
  std::string analysis_id;
  std::string prefix;  // "<analysis id>::"
  std::string project;
  std::string datasource;
};

namespace {

// Collects rows as records for the parameter path, with the calls CsvRows takes.
class RecordSink {
 public:
  explicit RecordSink(std::vector<std::string> fields)
      : list_{.fields = std::move(fields), .records = {}} {}
  void text(std::string_view value) { row_.emplace_back(std::string(value)); }
  void number(std::int64_t value) { row_.emplace_back(value); }
  void number(double value) { row_.emplace_back(value); }
  void null_number() { row_.emplace_back(kuzu::NullOf::INT64); }
  void end_row() { list_.records.push_back(std::exchange(row_, {})); }
  kuzu::RecordList take() { return std::move(list_); }

 private:
  kuzu::RecordList list_;
  std::vector<kuzu::Scalar> row_;
};

template <typename Sink>
void write_node_row(const LineageNode& node, const SaveKeys& keys, Sink& sink) {
  std::string stored = keys.prefix + node.id;
  sink.text(stored);
  sink.text(node.name);
  sink.text(node.fqn);
  sink.text(to_string(node.type));
  sink.text(node.table);
  sink.text(node.schema_name);
  sink.text(node.database);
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

// The ids of the graph's nodes, or nothing when two nodes share one.
std::optional<FlatSet<std::string_view>> unique_node_ids(const LineageGraph& graph) {
  // Every end of every edge is looked up: an open-addressing set keeps that to a cache miss or
  // two where a node-based one took about half of the staging time on a large graph.
  FlatSet<std::string_view> ids;
  ids.reserve(graph.nodes.size());
  for (const LineageNode& node : graph.nodes) {
    if (!ids.insert(node.id).second) return std::nullopt;
  }
  return ids;
}

// Whether both ends of an edge are nodes of this graph.
bool inside(const LineageEdge& edge, const FlatSet<std::string_view>& node_ids) {
  return node_ids.contains(edge.source_id) && node_ids.contains(edge.target_id);
}

template <typename Sink>
void write_edge_row(const LineageEdge& edge, const SaveKeys& keys,
                    const FlatSet<std::string_view>& node_ids, Sink& sink) {
  // An end that names a node of this graph names its stored copy; any other is kept as written.
  const auto end = [&](const std::string& id) {
    if (node_ids.contains(id)) {
      sink.text(keys.prefix + id);
    } else {
      sink.text(id);
    }
  };
  const auto number_or_null = [&](const std::optional<int>& value) {
    if (value) {
      sink.number(static_cast<std::int64_t>(*value));
    } else {
      sink.null_number();
    }
  };
  end(edge.source_id);
  end(edge.target_id);
  sink.text(edge.id);
  sink.text(to_string(edge.type));
  sink.text(edge.transform_expr);
  sink.number(1.0);
  number_or_null(edge.sql_start);
  number_or_null(edge.sql_end);
  sink.text(keys.project);
  sink.text(keys.analysis_id);
  sink.text(keys.datasource);
  sink.text(json_dumps(edge.metadata));
  sink.end_row();
}

// COPY reads the file itself, unless texts in it hold escaped line breaks to turn back.
std::string copy_statement(const kuzu::TableRows& table, const kuzu::CsvFile& csv) {
  const std::string source =
      kuzu::cypher_string_literal(csv.path().string()) + " " + csv.load_options();
  if (!csv.needs_escape_params()) return "COPY " + table.table + " FROM " + source;
  std::string text = "COPY " + table.table + " FROM (LOAD WITH HEADERS (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) text += ", ";
    text += table.columns[i].first + " " + table.columns[i].second;
  }
  text += ") FROM " + source + " RETURN ";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (i > 0) text += ", ";
    text += csv.read_column(i, table.columns[i].first);
  }
  return text + ")";
}

void copy_batch(kuzu::Connection& connection, const kuzu::StagedBatch& batch) {
  const std::string statement = copy_statement(*batch.table, *batch.file);
  if (!batch.file->needs_escape_params()) {
    connection.query(statement);
    return;
  }
  connection.execute(statement, kuzu::CsvFile::escape_params());
}

// Runs COPY statements on several threads, back to one thread when it goes.
class CopyThreads {
 public:
  explicit CopyThreads(kuzu::Connection& connection) : connection_(connection) {
    connection_.set_threads(share_of_machine());
  }
  ~CopyThreads() { connection_.set_threads(1); }
  CopyThreads(const CopyThreads&) = delete;
  CopyThreads& operator=(const CopyThreads&) = delete;

 private:
  kuzu::Connection& connection_;
};

// Copies every staged batch, staging each next one into the other file while the last copies:
// a COPY holds what it reads in the buffer pool until it ends, so each file ends once it holds a
// share of the pool. False without copying the batch at hand when a text in it is no UTF-8;
// `copied_any` tells whether rows went in before.
bool copy_all(kuzu::Connection& connection, kuzu::StagedBatches& batches,
              const std::array<std::filesystem::path, 2>& files, bool& copied_any) {
  const CopyThreads threads(connection);
  std::size_t turn = 0;
  std::optional<kuzu::StagedBatch> batch = batches.next(files[turn]);
  while (batch) {
    if (!batch->file->readable()) return false;
    ++turn;
    // The future's end waits for the staging, also when the COPY throws.
    auto upcoming = std::async(std::launch::async,
                               [&batches, &file = files[turn % 2]] { return batches.next(file); });
    copy_batch(connection, *batch);
    copied_any = true;
    batch = upcoming.get();
  }
  return true;
}

// Kuzu's texts end at a NUL: names differing only after one would be stored as one, so a graph
// holding such a name is refused whole before anything is written.
void refuse_nul_names(const LineageGraph& graph) {
  for (const LineageNode& node : graph.nodes) {
    for (const std::string* text : {&node.id, &node.name, &node.fqn}) {
      if (text->find('\0') != std::string::npos) {
        throw InvalidValue("the store cannot keep a name holding a NUL character: " +
                           py_repr_string(*text));
      }
    }
  }
}

}  // namespace

void KuzuBackend::save_graph(const LineageGraph& graph, std::string_view project_id) {
  save_graph(graph, project_id, "");
}

void KuzuBackend::save_graph(const LineageGraph& graph, std::string_view project_id,
                             std::string_view datasource_id) {
  const SaveKeys keys{.analysis_id = graph.id,
                      .prefix = graph.id + "::",
                      .project = std::string(project_id),
                      .datasource = std::string(datasource_id)};
  refuse_nul_names(graph);
  const kuzu::WriteScope writing(*_conn);
  if (!bulk_save(graph, keys)) transactional_save(graph, keys);
  if (_db->checkpoint_due()) _conn->checkpoint();
}

bool KuzuBackend::bulk_save(const LineageGraph& graph, const SaveKeys& keys) {
  if (_db->bulk_load_blocked.load()) return false;
  // Stored ids are "<analysis id>::<node id>": they are unique across analyses as long as no
  // analysis id holds "::" and this one is not stored yet.
  if (keys.analysis_id.find("::") != std::string::npos) return false;
  if (!run("MATCH (a:Analysis {id: $id}) RETURN a.id", {{"id", keys.analysis_id}}).empty()) {
    return false;
  }
  if (!run("MATCH (a:Analysis) WHERE a.id CONTAINS '::' RETURN a.id LIMIT 1").empty()) {
    return false;
  }
  const auto node_ids = unique_node_ids(graph);
  if (!node_ids) return false;

  kuzu::StagingDir staging;
  if (!staging.loadable()) return false;
  // Edges to nodes of other analyses are found by a MATCH, as part of the last transaction.
  RecordSink outward(names_of(EDGE_COLUMNS));
  for (const LineageEdge& edge : graph.edges) {
    if (!inside(edge, *node_ids)) write_edge_row(edge, keys, *node_ids, outward);
  }
  std::vector<kuzu::TableRows> tables;
  tables.push_back({.table = "LineageNode",
                    .columns = NODE_COLUMNS,
                    .count = graph.nodes.size(),
                    .write_row = [&](std::size_t i, kuzu::CsvRows& rows) {
                      write_node_row(graph.nodes[i], keys, rows);
                    }});
  tables.push_back({.table = "LINEAGE",
                    .columns = EDGE_COLUMNS,
                    .count = graph.edges.size(),
                    .write_row = [&](std::size_t i, kuzu::CsvRows& rows) {
                      const LineageEdge& edge = graph.edges[i];
                      if (inside(edge, *node_ids)) write_edge_row(edge, keys, *node_ids, rows);
                    }});
  kuzu::StagedBatches batches(std::move(tables), _db->buffer_pool_bytes() / POOL_PER_STAGED_BYTE,
                              share_of_machine());
  const std::array<std::filesystem::path, 2> files = {staging.file("batch-a.csv"),
                                                      staging.file("batch-b.csv")};
  bool copied_any = false;
  try {
    if (!copy_all(*_conn, batches, files, copied_any)) {
      // The transactional path takes the graph from the start.
      if (copied_any) kuzu::remove_unfinished_save(*_conn, keys.analysis_id);
      return false;
    }
    kuzu::Transaction transaction(*_conn);
    run_in_chunks(CREATE_EDGES, outward.take());
    create_analysis(graph, keys);
    transaction.commit();
  } catch (...) {
    try {
      kuzu::remove_unfinished_save(*_conn, keys.analysis_id);
    } catch (const std::exception&) {
      _db->bulk_load_blocked.store(true);
    }
    throw;
  }
  return true;
}

void KuzuBackend::transactional_save(const LineageGraph& graph, const SaveKeys& keys) {
  kuzu::Transaction transaction(*_conn);
  create_analysis(graph, keys);
  RecordSink node_records(names_of(NODE_COLUMNS));
  for (const LineageNode& node : graph.nodes) write_node_row(node, keys, node_records);
  run_in_chunks(CREATE_NODES, node_records.take());
  FlatSet<std::string_view> node_ids;
  node_ids.reserve(graph.nodes.size());
  for (const LineageNode& node : graph.nodes) node_ids.insert(node.id);
  for (const bool want_inside : {true, false}) {
    RecordSink edge_records(names_of(EDGE_COLUMNS));
    for (const LineageEdge& edge : graph.edges) {
      if (inside(edge, node_ids) == want_inside) {
        write_edge_row(edge, keys, node_ids, edge_records);
      }
    }
    run_in_chunks(CREATE_EDGES, edge_records.take());
  }
  transaction.commit();
}

void KuzuBackend::create_analysis(const LineageGraph& graph, const SaveKeys& keys) {
  auto analysis = _conn->prepare(CREATE_ANALYSIS);
  analysis->bind("id", keys.analysis_id);
  analysis->bind("project_id", keys.project);
  analysis->bind("dialect", graph.dialect);
  analysis->bind("sql", graph.sql);
  analysis->bind("created_at", timeutil::isoformat(graph.created_at));
  analysis->bind("node_count", static_cast<std::int64_t>(graph.nodes.size()));
  analysis->bind("edge_count", static_cast<std::int64_t>(graph.edges.size()));
  analysis->bind("warning_count", static_cast<std::int64_t>(graph.warnings.size()));
  analysis->bind("warnings", warnings_json(graph));
  _conn->execute(*analysis);
}

void KuzuBackend::run_in_chunks(const char* statement_text, kuzu::RecordList records) {
  if (records.records.empty()) return;
  auto statement = _conn->prepare(statement_text);
  for (std::size_t start = 0; start < records.records.size(); start += CHUNK) {
    const std::size_t end = std::min(start + CHUNK, records.records.size());
    kuzu::RecordList chunk{.fields = records.fields, .records = {}};
    chunk.records.assign(std::make_move_iterator(records.records.begin() + start),
                         std::make_move_iterator(records.records.begin() + end));
    statement->bind("rows", chunk);
    _conn->execute(*statement);
  }
}

}  // namespace ostrel::storage
