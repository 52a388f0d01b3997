/*
 * Streams the shown part of a graph as JSON: two index views stand in for the node and edge lists,
 * and one JsonWriter sends the combined value to the sink.
 */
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
  // Neither index is checked, so `i` must be below size() and each stored position must lie within
  // the graph's list.
  const Entry& operator[](std::size_t i) const { return entries_[shown_[i]]; }

 private:
  const std::deque<Entry>& entries_;
  const std::vector<std::uint32_t>& shown_;
};

}  // namespace

void write_response_json(const ShownGraph& shown, int indent,
                         const std::function<void(std::string_view)>& sink,
                         const ResponseTextOptions& options) {
  // The views copy no records; they refer into `shown` and its graph, which must stay unchanged
  // until the writing ends.
  const ShownRecords nodes(shown.graph->nodes, shown.nodes);
  const ShownRecords edges(shown.graph->edges, shown.edges);
  JsonWriter writer(
      {.format = {.indent = indent}, .sink = &sink, .threads = result_threads(options.threads)});
  writer.write(ResponseRecords{shown.rest, nodes, edges});
  writer.finish();
}

}  // namespace ostrel::lineage::exporters
