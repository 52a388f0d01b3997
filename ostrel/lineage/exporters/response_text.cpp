#include "ostrel/lineage/exporters/response_text.hpp"

#include <cstdint>
#include <deque>
#include <vector>

#include "ostrel/lineage/exporters/record_fields.hpp"
#include "ostrel/util/json_writer.hpp"

namespace ostrel::lineage::exporters {
namespace {

// The records of a graph's list that a result shows, by position.
template <class Entry>
class ShownRecords {
 public:
  ShownRecords(const std::deque<Entry>& entries, const std::vector<std::uint32_t>& shown)
      : entries_(entries), shown_(shown) {}
  std::size_t size() const { return shown_.size(); }
  const Entry& operator[](std::size_t i) const { return entries_[shown_[i]]; }

 private:
  const std::deque<Entry>& entries_;
  const std::vector<std::uint32_t>& shown_;
};

template <class Records>
void write_to_sink(const Records& records, int indent,
                   const std::function<void(std::string_view)>& sink, unsigned threads) {
  JsonWriter writer(
      {.format = {.indent = indent}, .sink = &sink, .threads = result_threads(threads)});
  writer.write(records);
  writer.finish();
}

}  // namespace

std::string response_json_text(const AnalyzeResponse& response, int indent) {
  // Room for the lists up front, so that a large result is not copied on every doubling.
  JsonWriter writer({.format = {.indent = indent},
                     .expected_size = response.sql.size() + 640 * response.nodes.size() +
                                      320 * response.edges.size() +
                                      256 * response.metadata_tree.size()});
  writer.write(response_records(response));
  return writer.text();
}

void write_response_json(const AnalyzeResponse& response, int indent,
                         const std::function<void(std::string_view)>& sink,
                         const ResponseTextOptions& options) {
  write_to_sink(response_records(response), indent, sink, options.threads);
}

void write_response_json(const ShownGraph& shown, int indent,
                         const std::function<void(std::string_view)>& sink,
                         const ResponseTextOptions& options) {
  const ShownRecords nodes(shown.graph->nodes, shown.nodes);
  const ShownRecords edges(shown.graph->edges, shown.edges);
  write_to_sink(ResponseRecords{shown.rest, nodes, edges}, indent, sink, options.threads);
}

}  // namespace ostrel::lineage::exporters
