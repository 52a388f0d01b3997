/*
 * Records the calls between routines and derives which of them are recursive. add_call stores a
 * call twice, as a bare name in call_map_ and as a full record in calls_; build copies both along
 * with the out edges and computes the recursive routines afresh from call_map_. CycleFinder covers
 * cycles of two or more routines, and _detect_recursive adds those that call themselves.
 */
#include "ostrel/lineage/parser/preprocess/cross_proc.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace ostrel::lineage::parser::preprocess {

using protocol::callees_of;
using protocol::CallGraph;
using protocol::cross_proc_arg_from;
using protocol::CrossProcCall;
using protocol::CrossProcCallArg;
using protocol::CrossProcGraph;

namespace {

// Strongly connected components with an explicit stack (Tarjan), so call chains of any
// length need no deep recursion.
class CycleFinder {
 public:
  // Names become consecutive numbers that index the vectors below. A callee that calls nothing
  // gets a number too, with an empty edge list.
  explicit CycleFinder(const CallGraph& graph) {
    for (const auto& [caller, callees] : graph) {
      const int from = id_of(caller);
      for (const std::string& callee : callees) {
        const int to = id_of(callee);
        // Both numbers are taken before edges_ is indexed, because id_of may grow that vector.
        edges_[static_cast<std::size_t>(from)].push_back(to);
      }
    }
  }

  // Names of the routines in components of more than one routine.
  std::set<std::string> on_cycles() {
    const std::size_t n = names_.size();
    // An index of -1 marks a routine not yet visited.
    index_.assign(n, -1);
    low_.assign(n, 0);
    on_stack_.assign(n, false);
    // One search may not reach every routine, so each one still unvisited starts its own.
    for (std::size_t start = 0; start < n; ++start) {
      if (index_[start] < 0) search(static_cast<int>(start));
    }
    // Moves the result out, so a finder is good for one call.
    return std::move(found_);
  }

 private:
  int id_of(const std::string& name) {
    // For a known name emplace changes nothing and returns the entry with its earlier number.
    const auto [it, added] = ids_.emplace(name, static_cast<int>(names_.size()));
    if (added) {
      names_.push_back(name);
      edges_.emplace_back();
    }
    return it->second;
  }

  void search(int start) {
    // A frame holds a routine and the position of its next edge, standing in for a recursive call.
    // With p -> q and q -> p, p gets index 0 and q index 1; q sees p on the stack and lowers its
    // low to 0, so only p closes a component, which holds both.
    std::vector<std::pair<int, std::size_t>> frames{{start, 0}};
    enter(start);
    while (!frames.empty()) {
      auto& [node, next_edge] = frames.back();
      const auto& out = edges_[static_cast<std::size_t>(node)];
      if (next_edge < out.size()) {
        // The position moves on before a frame is added, since growing `frames` can invalidate
        // `node` and `next_edge`.
        const int target = out[next_edge++];
        const auto t = static_cast<std::size_t>(target);
        if (index_[t] < 0) {
          enter(target);
          frames.emplace_back(target, 0);
        } else if (on_stack_[t]) {
          // Only a target still on the stack can share this component; one already closed cannot
          // lead back here.
          low_[static_cast<std::size_t>(node)] =
              std::min(low_[static_cast<std::size_t>(node)], index_[t]);
        }
        continue;
      }
      // Copied because `node` refers into the frame that is about to be removed.
      const int finished = node;
      frames.pop_back();
      const auto f = static_cast<std::size_t>(finished);
      if (!frames.empty()) {
        const auto parent = static_cast<std::size_t>(frames.back().first);
        // What the finished routine could reach, its caller can reach too.
        low_[parent] = std::min(low_[parent], low_[f]);
      }
      // Equal values mean that nothing earlier was reached, so this routine is the root and its
      // members lie on top of the stack.
      if (low_[f] == index_[f]) close_component(finished);
    }
  }

  void enter(int node) {
    const auto v = static_cast<std::size_t>(node);
    index_[v] = low_[v] = counter_++;
    stack_.push_back(node);
    on_stack_[v] = true;
  }

  void close_component(int root) {
    std::vector<int> members;
    while (true) {
      const int member = stack_.back();
      stack_.pop_back();
      on_stack_[static_cast<std::size_t>(member)] = false;
      members.push_back(member);
      if (member == root) break;
    }
    // A lone routine is no cycle here, even if it calls itself; _detect_recursive handles that
    // case.
    if (members.size() < 2) return;
    for (int member : members) found_.insert(names_[static_cast<std::size_t>(member)]);
  }

  std::map<std::string, int> ids_;
  std::vector<std::string> names_;
  std::vector<std::vector<int>> edges_;
  std::vector<int> index_;
  // Lowest index found so far among the open routines that each one leads to.
  std::vector<int> low_;
  std::vector<bool> on_stack_;
  // Visited routines whose component is not closed yet; on_stack_ mirrors it for quick tests and
  // must change with it.
  std::vector<int> stack_;
  int counter_ = 0;
  std::set<std::string> found_;
};

}  // namespace

void CrossProcBuilder::add_call(std::string_view caller, std::string_view callee,
                                const std::optional<std::vector<Json>>& args,
                                std::string_view callee_fqn) {
  // Repeated calls are kept, so calling b twice from a lists b twice.
  callees_of(call_map_, std::string(caller)).emplace_back(callee);
  CrossProcCall call{std::string(caller), std::string(callee),
                     std::string(callee_fqn.empty() ? callee : callee_fqn)};
  if (args) {
    for (const Json& binding : *args) {
      // A binding that is not an object is read as an empty one, so it still takes its place among
      // the arguments.
      call.args.push_back(
          cross_proc_arg_from(binding.is_object() ? binding : Json::object(), "variable"));
    }
  }
  calls_.push_back(std::move(call));
}

void CrossProcBuilder::add_out_edge(std::string_view src_fqn, std::string_view tgt_fqn,
                                    std::string_view direction) {
  out_edges_.push_back(
      {std::string(src_fqn), std::string(tgt_fqn), std::string(direction), std::nullopt});
}

CrossProcGraph CrossProcBuilder::build() const {
  return {call_map_, calls_, _detect_recursive(), out_edges_};
}

std::vector<std::string> CrossProcBuilder::_detect_recursive() const {
  std::set<std::string> recursive = CycleFinder(call_map_).on_cycles();
  for (const auto& [caller, callees] : call_map_) {
    // A self-call is visible directly, as the caller appears in its own list; the set absorbs
    // routines already found on a cycle.
    if (std::find(callees.begin(), callees.end(), caller) != callees.end()) {
      recursive.insert(caller);
    }
  }
  return {recursive.begin(), recursive.end()};  // std::set sorts by byte, i.e. code point
}

}  // namespace ostrel::lineage::parser::preprocess
