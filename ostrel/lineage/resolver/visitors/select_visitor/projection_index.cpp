/*
 * Answers questions about whole tables from filings made while the graph's node and edge lists
 * grow. Lookups such as `edges_between` first call `catch_up`, which files the star-named nodes
 * and the edges appended since the last call. Filings hold pointers or list places, not copies, so
 * an entry can go stale when its node or edge is removed or changed, and lookups compare it with
 * the graph before answering. Code that moves the ends of an edge must call `refile`, or the edge
 * is not found under its new tables.
 */
#include "ostrel/lineage/resolver/visitors/select_visitor/projection_index.hpp"

#include <algorithm>
#include <memory>

#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Entries with the same list position end up side by side, so comparing with the last one kept
// removes repeats: positions 5, 2, 5 become 2, 5. An entry without a position sorts last. Entries
// are dereferenced, so none may be null.
template <typename Entry>
void sort_unique(std::vector<Entry*>& entries, const GraphBuilder& graph) {
  // Each position is read once, not once per comparison.
  std::vector<std::pair<std::size_t, Entry*>> placed;
  placed.reserve(entries.size());
  for (Entry* entry : entries) {
    placed.emplace_back(graph.list_position(*entry).value_or(SIZE_MAX), entry);
  }
  auto by_position = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Most lists come in order already: the sort's buffer is taken only for one that does not.
  if (!std::is_sorted(placed.begin(), placed.end(), by_position)) {
    std::stable_sort(placed.begin(), placed.end(), by_position);
  }
  entries.clear();
  for (const auto& [position, entry] : placed) {
    if (entries.empty() || entries.back() != entry) entries.push_back(entry);
  }
}

}  // namespace

// A node with neither table nor parent has the empty key.
std::string ProjectionIndex::table_key(const LineageNode& node) {
  return text::lower(!node.table.empty() ? node.table : node.parent_id.value_or(""));
}

void ProjectionIndex::lower_text_into(std::string_view text, std::string& out) {
  // Plain ASCII, as tables mostly are, is lowered in place in the one pass that finds it plain.
  out.assign(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Starts again from `text`, which discards the part already lowered byte by byte, since that
      // loop knows only A to Z.
      out = text::lower(text);
      return;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// Picks table or parent by the same rule as `table_key`, empty case included, but refers to the
// text in place. The two must change together, or filed edges would fail their check at lookup.
bool ProjectionIndex::has_table_key(const LineageNode& node, std::string_view key) {
  return lowers_to(!node.table.empty() || !node.parent_id ? node.table : *node.parent_id, key);
}

// Only `text` is lowered, so `key` must be lower-case already: "Orders" matches "orders" but does
// not match "Orders".
bool ProjectionIndex::lowers_to(std::string_view text, std::string_view key) {
  // Filed edges are checked again on every lookup: plain ASCII is compared without a copy.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return text::lower(text) == key;
  return std::equal(text.begin(), text.end(), key.begin(), key.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

// The two counters mark how far each list has been read, so each entry is handled once. This
// relies on the lists growing at the end only.
void ProjectionIndex::catch_up() {
  LineageGraph& lineage = graph_->graph();
  for (; seen_nodes_ < lineage.nodes.size(); ++seen_nodes_) {
    LineageNode& node = lineage.nodes[seen_nodes_];
    // Every node of the run passes here, and only star names concern the index.
    if (!node.name.ends_with('*')) continue;
    // The two lists overlap only in part: "*" goes into both, "orders.*" only into the star-named
    // nodes, and "amount_*" only into the star columns of its table.
    if (node.name == "*" || node.name.ends_with(".*")) star_named_nodes_.push_back(&node);
    if (node.name == "*" || node.name.ends_with("_*")) star_columns_[node.table].push_back(&node);
    if (node.name.ends_with(".*") && node.parent_id && !node.parent_id->empty()) {
      // For "Orders.*" this gives "Orders", filed under "orders". Both spellings are kept, so that
      // a caller can find parents written either way.
      std::string named = node.name.substr(0, node.name.size() - 2);
      std::string table = text::lower(named);
      named_star_outputs_[table].push_back(&node);
      parent_spellings_[table].insert(named);
      parent_spellings_[table].insert(table);
      changed_star_tables_.insert(table);
    }
  }
  // The counter moves on only after `file` returns, because `file_into` reads it as the list place
  // of the edge being filed.
  for (; seen_edges_ < lineage.edges.size(); ++seen_edges_) {
    file(lineage.edges[seen_edges_], /*appended=*/true);
  }
}

// Sends a JOIN edge to the join ends alone, and any other edge to the table buckets, with a DIRECT
// edge into a star also filed as a star feed. An edge with an end that names no node is not filed.
void ProjectionIndex::file(LineageEdge& edge, bool appended) {
  const LineageNode* source = graph_->get_node_by_fqn(edge.source_id);
  const LineageNode* target = graph_->get_node_by_fqn(edge.target_id);
  if (source == nullptr || target == nullptr) return;
  if (edge.type == EdgeType::JOIN) {
    file_join_end(*source, edge);
    if (target != source) file_join_end(*target, edge);
    return;
  }
  if (edge.type == EdgeType::DIRECT && (target->name == "*" || target->name.ends_with(".*")) &&
      source->parent_id && !source->parent_id->empty()) {
    std::string parent = text::lower(*source->parent_id);
    // A star output under a result table always counts; one under another table only for a
    // query whose result that table is.
    const std::string_view target_parent =
        target->parent_id ? std::string_view(*target->parent_id) : std::string_view();
    bool result_table =
        target_parent.starts_with("__result") || target_parent.starts_with("__subq");
    // A feed from parent "Orders" into a star under "__result_1" is filed as ("orders", ""), and
    // into one under "x" as ("orders", "x"). `star_output_of` looks under these same two kinds of
    // key.
    filed_under(star_feeds_, parent, result_table ? std::string_view() : target_parent)
        .push_back(&edge);
    parent_spellings_[parent].insert(*source->parent_id);
    changed_star_tables_.insert(parent);
  }
  // Every edge of the run passes here: the tables of the few last edges are numbered already.
  const std::string_view source_table =
      !source->table.empty() || !source->parent_id ? source->table : *source->parent_id;
  // Sources are numbered by lowered text and targets by the text as written, which is what
  // `edges_between` expects of its two arguments.
  const Filing filing{.edge = &edge,
                      .source = number_of(source_table, recent_sources_, /*lowered=*/true),
                      .appended = appended};
  file_into(number_of(target->table, recent_targets_, /*lowered=*/false), filing);
  // A target whose table and parent differ is filed under both, as a lookup may name either one.
  // Where they are equal, one filing is enough.
  if (target->parent_id && *target->parent_id != target->table) {
    file_into(number_of(*target->parent_id, recent_targets_, /*lowered=*/false), filing);
  }
}

// Numbers run from 0 without gaps and serve as indexes into `last_filing_`. Getting `next` back
// means the text is new, so its slot is added at once to keep the two in step.
std::uint32_t ProjectionIndex::number_of(std::string_view table) {
  const auto next = std::uint32_t(last_filing_.size());
  const std::uint32_t number = table_numbers_.number_of(table, next);
  if (number == next) last_filing_.push_back(NO_FILING);
  return number;
}

std::optional<std::uint32_t> ProjectionIndex::known_number(std::string_view table) const {
  return table_numbers_.find(table);
}

// Recent texts are matched as written, before any lowering. Sources and targets need separate
// memories, because "Orders" as a source has the number of "orders" while as a target it has its
// own.
std::uint32_t ProjectionIndex::number_of(std::string_view text, RecentNumbers& recent,
                                         bool lowered) {
  for (std::size_t slot = 0; slot < recent.filled; ++slot) {
    if (recent.texts[slot] == text) return recent.numbers[slot];
  }
  std::uint32_t number = 0;
  // A text lower-case already, as most are, is its own lowered form.
  if (lowered && !text::is_lower_ascii(text)) {
    lower_text_into(text, table_buffer_);
    number = number_of(table_buffer_);
  } else {
    number = number_of(text);
  }
  const std::size_t slot = recent.next;
  // The slots are used in a ring: after slot 7 comes slot 0, so the text numbered longest ago is
  // replaced.
  recent.next = (slot + 1) % RecentNumbers::SLOTS;
  if (recent.filled < RecentNumbers::SLOTS) ++recent.filled;
  recent.texts[slot].assign(text);
  recent.numbers[slot] = number;
  return number;
}

// A target is in one of two states: a chain of filings until it is asked about, sorted buckets
// from then on. If edges 3 and 7 are filed under it, `last` points to the filing of 7, whose
// `previous` points to that of 3, which ends the chain.
void ProjectionIndex::file_into(std::uint32_t target, const Filing& filing) {
  std::uint32_t& last = last_filing_[target];
  // A refiled edge takes its place among the edges as they stand when it is refiled, as later
  // removals would move the places it is put between: its target is sorted now.
  if (last != ASKED && filing.appended) {
    // An appended edge is the one the catching up is at.
    filings_.push_back(
        {.edge = std::uint32_t(seen_edges_), .source = filing.source, .previous = last});
    last = std::uint32_t(filings_.size() - 1);
    return;
  }
  add_filed(bucket_for(buckets_of(target), filing.source), *filing.edge, filing.appended);
}

std::vector<ProjectionIndex::SourceBucket>& ProjectionIndex::buckets_of(std::uint32_t target) {
  std::vector<SourceBucket>& buckets = asked_buckets_[target];
  std::uint32_t& last = last_filing_[target];
  if (last == ASKED) return buckets;
  std::vector<const LinkedFiling*> filed;
  for (std::uint32_t at = last; at != NO_FILING; at = filings_[at].previous) {
    filed.push_back(&filings_[at]);
  }
  // From here on new filings go straight into the buckets. The mark also keeps the chain from
  // being walked again, which would put its edges in twice.
  last = ASKED;
  // The log holds filings as the list grew only, so each goes behind those filed before it.
  std::deque<LineageEdge>& edges = graph_->graph().edges;
  for (auto filing = filed.rbegin(); filing != filed.rend(); ++filing) {
    bucket_for(buckets, (*filing)->source).push_back(&edges[(*filing)->edge]);
  }
  return buckets;
}

// Buckets are kept sorted by source number for the binary search here and in `edges_between`. The
// reference returned holds only until another bucket is inserted in the same vector.
std::vector<LineageEdge*>& ProjectionIndex::bucket_for(std::vector<SourceBucket>& buckets,
                                                       std::uint32_t source) {
  auto place = std::lower_bound(
      buckets.begin(), buckets.end(), source,
      [](const SourceBucket& bucket, std::uint32_t wanted) { return bucket.source < wanted; });
  if (place == buckets.end() || place->source != source) {
    place = buckets.insert(place, SourceBucket{.source = source, .edges = {}});
  }
  return place->edges;
}

void ProjectionIndex::add_filed(std::vector<LineageEdge*>& bucket, LineageEdge& edge,
                                bool appended) const {
  if (appended) {
    bucket.push_back(&edge);
    return;
  }
  // A refiled edge stood in the list before edges filed since: it goes to its place, once.
  std::size_t position = position_of(edge);
  auto place = std::upper_bound(
      bucket.begin(), bucket.end(), position,
      [this](std::size_t wanted, const LineageEdge* held) { return wanted < position_of(*held); });
  // `upper_bound` stops just behind an equal position, so an edge already present stands right
  // before `place`. With positions 2 and 9 held, 5 goes between them, while filing 9 again changes
  // nothing.
  if (place != bucket.begin() && *std::prev(place) == &edge) return;
  bucket.insert(place, &edge);
}

// The zero byte keeps pairs apart that would join to the same text, such as ("ab", "c") and ("a",
// "bc"). The result refers to the shared buffer and is overwritten by the next call.
const std::string& ProjectionIndex::pair_key(std::string_view first, std::string_view second) {
  key_buffer_.assign(first);
  key_buffer_ += '\0';
  key_buffer_ += second;
  return key_buffer_;
}

std::vector<LineageEdge*>& ProjectionIndex::filed_under(EdgeBuckets& buckets,
                                                        std::string_view first,
                                                        std::string_view second) {
  return buckets.try_emplace(pair_key(first, second)).first.value();
}

// An end id enters `end_ids` only when its first edge is filed, so the list has no repeats and
// matches the keys of `edges_by_end`.
void ProjectionIndex::file_join_end(const LineageNode& end, LineageEdge& edge) {
  JoinEnds& ends = join_ends_[table_key(end)];
  auto [filed, first] = ends.edges_by_end.try_emplace(end.id);
  if (first) ends.end_ids.push_back(end.id);
  std::deque<LineageEdge*>& edges = filed->second;
  // Kept in list order, so that the earliest live edge stands in front.
  std::size_t position = position_of(edge);
  auto place = std::upper_bound(
      edges.begin(), edges.end(), position,
      [this](std::size_t wanted, const LineageEdge* held) { return wanted < position_of(*held); });
  if (place != edges.begin() && *std::prev(place) == &edge) return;
  edges.insert(place, &edge);
}

// An edge without a list position counts as last, so it sorts behind the listed ones.
std::size_t ProjectionIndex::position_of(const LineageEdge& edge) const {
  return graph_->list_position(edge).value_or(SIZE_MAX);
}

// Catching up first makes sure the edge, if just appended, has been read before it is filed by
// hand. The old filing is left where it is, and `edges_between` and `star_output_of` drop it when
// they next meet it.
void ProjectionIndex::refile(LineageEdge& edge) {
  catch_up();
  if (graph_->is_removed(edge)) return;
  file(edge, /*appended=*/false);
  // The edge may have left a star output: its source's table is to be looked at again.
  if (const LineageNode* source = graph_->get_node_by_fqn(edge.source_id);
      source != nullptr && source->parent_id && !source->parent_id->empty()) {
    changed_star_tables_.insert(text::lower(*source->parent_id));
  }
}

// Prefers a star that nodes of `table` feed now, and falls back on one merely named after it.
// `table` must be lower-cased, as it is compared with lowered parents.
LineageNode* ProjectionIndex::star_output_of(const std::string& table,
                                             const std::string& scope_result) {
  catch_up();
  auto is_star_output = [&scope_result](const LineageNode& node) {
    if (node.name != "*" && !node.name.ends_with(".*")) return false;
    if (!node.parent_id || node.parent_id->empty()) return false;
    const std::string& parent = *node.parent_id;
    return parent.starts_with("__result") || parent.starts_with("__subq") ||
           (!scope_result.empty() && parent == scope_result);
  };
  LineageNode* fed = nullptr;
  std::size_t fed_position = 0;
  for (const std::string& target_parent : {std::string(), scope_result}) {
    auto feeds = star_feeds_.find(pair_key(table, target_parent));
    if (feeds == star_feeds_.end()) continue;
    // Edges that were removed or moved away never feed a star output again.
    std::erase_if(feeds.value(), [&](const LineageEdge* edge) {
      if (graph_->is_removed(*edge)) return true;
      const LineageNode* source = graph_->get_node_by_fqn(edge->source_id);
      const LineageNode* target = graph_->get_node_by_fqn(edge->target_id);
      return source == nullptr || target == nullptr || !source->parent_id ||
             text::lower(*source->parent_id) != table ||
             (target->name != "*" && !target->name.ends_with(".*"));
    });
    for (const LineageEdge* edge : feeds.value()) {
      LineageNode* target = graph_->get_node_by_fqn(edge->target_id);
      if (!is_star_output(*target)) continue;
      std::size_t position = graph_->list_position(*target).value_or(0);
      // The target latest in the node list wins across both keys: with fed stars at positions 4
      // and 11, the one at 11 is returned.
      if (fed == nullptr || position > fed_position) {
        fed = target;
        fed_position = position;
      }
    }
    // Without a scope result both keys are the same, and a second round would only repeat the
    // first.
    if (scope_result.empty()) break;
  }
  if (fed != nullptr) return fed;
  if (auto named = named_star_outputs_.find(table); named != named_star_outputs_.end()) {
    for (LineageNode* node : named->second) {
      if (!graph_->is_removed(*node) && is_star_output(*node)) return node;
    }
  }
  return nullptr;
}

// Hands the set over and empties it, so a name is returned again only if a later filing or
// `refile` marks it once more.
std::vector<std::string> ProjectionIndex::take_changed_star_tables() {
  catch_up();
  std::vector<std::string> changed(changed_star_tables_.begin(), changed_star_tables_.end());
  changed_star_tables_.clear();
  return changed;
}

// Reads what has been filed so far, without catching up. An unknown table gets an empty set that
// stays in the map, so there is a set to refer to.
const std::set<std::string>& ProjectionIndex::parent_spellings(const std::string& table) {
  return parent_spellings_[table];
}

std::string ProjectionIndex::free_numbered_name(const std::string& table, const std::string& base) {
  // `number` refers to the stored counter, so the loop moves it on for later calls. If x_2 and x_3
  // exist, the result is x_4 and the next search starts at 4. The name is not reserved: until its
  // node is added, the same name comes back.
  int& number = next_numbers_.try_emplace(pair_key(table, base), 2).first->second;
  while (graph_->has_node(table + "." + base + "_" + std::to_string(number))) ++number;
  return base + "_" + std::to_string(number);
}

std::vector<LineageEdge*> ProjectionIndex::edges_between(std::string_view source_table,
                                                         std::string_view target_table) {
  catch_up();
  const std::optional<std::uint32_t> target = known_number(target_table);
  // A table without a number has had no edge filed under it. Looking it up this way gives it none,
  // and the target's chain is not sorted for a question with no answer.
  if (!target) return {};
  const std::optional<std::uint32_t> source = known_number(source_table);
  if (!source) return {};
  std::vector<SourceBucket>& buckets = buckets_of(*target);
  auto filed = std::lower_bound(
      buckets.begin(), buckets.end(), *source,
      [](const SourceBucket& bucket, std::uint32_t wanted) { return bucket.source < wanted; });
  if (filed == buckets.end() || filed->source != *source) return {};
  // Edges removed or moved to other ends since they were filed leave the bucket for good.
  std::erase_if(filed->edges, [&](const LineageEdge* edge) {
    if (graph_->is_removed(*edge)) return true;
    const LineageNode* source_node = graph_->get_node_by_fqn(edge->source_id);
    const LineageNode* target_node = graph_->get_node_by_fqn(edge->target_id);
    return source_node == nullptr || target_node == nullptr ||
           !has_table_key(*source_node, source_table) ||
           (target_node->table != target_table && target_node->parent_id != target_table);
  });
  // What is left stands in list order, each edge once.
  return filed->edges;
}

std::vector<LineageNode*> ProjectionIndex::star_columns_of(const std::string& table) {
  catch_up();
  std::vector<LineageNode*> found;
  auto filed = star_columns_.find(table);
  if (filed == star_columns_.end()) return found;
  for (LineageNode* node : filed->second) {
    // Table and name are read again from the node, since either may have changed after filing.
    if (!graph_->is_removed(*node) && node->table == table &&
        (node->name == "*" || node->name.ends_with("_*"))) {
      found.push_back(node);
    }
  }
  return found;
}

std::vector<LineageEdge*> ProjectionIndex::first_join_edges_at(std::string_view table) {
  catch_up();
  std::vector<LineageEdge*> found;
  auto filed = join_ends_.find(table);
  if (filed == join_ends_.end()) return found;
  JoinEnds& ends = filed.value();
  for (const std::string& end_id : ends.end_ids) {
    std::deque<LineageEdge*>& edges = ends.edges_by_end.at(end_id);
    // A removed edge never comes back.
    while (!edges.empty() && graph_->is_removed(*edges.front())) edges.pop_front();
    if (!edges.empty()) found.push_back(edges.front());
  }
  // An edge whose two ends both belong to `table` can be the earliest at each of them and so be
  // found twice, and the sort keeps it once.
  sort_unique(found, *graph_);
  return found;
}

void ProjectionIndex::sort_nodes(std::vector<LineageNode*>& nodes) {
  catch_up();
  sort_unique(nodes, *graph_);
}

void ProjectionIndex::sort_edges(std::vector<LineageEdge*>& edges) {
  catch_up();
  sort_unique(edges, *graph_);
}

// Nodes removed since they were filed are still in this list, so callers must check for them. A
// later catch-up may add to it, which can invalidate iterators held over it.
const std::vector<LineageNode*>& ProjectionIndex::star_named_nodes() {
  catch_up();
  return star_named_nodes_;
}

// An index made for another builder is replaced, as its pointers and counters belong to that
// builder's graph. The reference returned is good for as long as the context keeps this index.
ProjectionIndex& projection_index(ResolutionContext& context, GraphBuilder& graph) {
  if (!context.projection_index || &context.projection_index->builder() != &graph) {
    context.projection_index = std::make_shared<ProjectionIndex>(graph);
  }
  return *context.projection_index;
}

}  // namespace ostrel::lineage::resolver
