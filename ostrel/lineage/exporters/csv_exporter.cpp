/*
 * Turns a graph's nodes and edges into CSV text through one shared template. Each record is
 * converted with to_json and the configured column names are looked up in that value, so the
 * columns are chosen at run time. A found value gets its plain spelling from cell_text, then its
 * quoting from write_cell, and write_row joins the cells.
 */
#include "ostrel/lineage/exporters/csv_exporter.hpp"

#include <cstdint>

#include "ostrel/util/json.hpp"
#include "ostrel/util/pyfloat.hpp"

namespace ostrel::lineage {
namespace {

// A JSON value as the CSV writer prints it: text unchanged, none empty, numbers and booleans as
// Python writes them.
std::string cell_text(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "";
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case Json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return float_repr(value.get<double>());
    default:
      // Arrays and objects share one cell as JSON text; write_cell then doubles the quotes in it.
      return json_dumps(value);
  }
}

void write_cell(std::string& out, const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    // A quote inside a quoted cell is doubled: a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void write_row(std::string& out, const std::vector<std::string>& cells) {
  // A lone empty cell is quoted so that the row does not read back as a blank line.
  if (cells.size() == 1 && cells.front().empty()) {
    out += "\"\"\r\n";
    return;
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    write_cell(out, cells[i]);
  }
  out += "\r\n";
}

template <class Records>
std::string table_csv(const Records& records, const std::vector<std::string>& fields) {
  std::string out;
  write_row(out, fields);
  // One buffer can serve all rows because the loop below assigns every slot for each record,
  // missing columns included.
  std::vector<std::string> cells(fields.size());
  for (const auto& record : records) {
    const Json form = record.to_json();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      auto it = form.find(fields[i]);
      cells[i] = it == form.end() ? "" : cell_text(*it);
    }
    write_row(out, cells);
  }
  return out;
}

}  // namespace

CsvTables CsvExporter::export_graph(const LineageGraph& graph) const {
  return {nodes_csv(graph), edges_csv(graph)};
}

std::string CsvExporter::nodes_csv(const LineageGraph& graph) const {
  return table_csv(graph.nodes, node_fields);
}

std::string CsvExporter::edges_csv(const LineageGraph& graph) const {
  return table_csv(graph.edges, edge_fields);
}

}  // namespace ostrel::lineage
