/*
 * Backs the warning about routines that yielded nothing: one function probes a body for data
 * statement words, the other turns finished yield records into warnings. The second relies on the
 * flags stored in each record and does not look at the body again.
 */
#include "ostrel/lineage/parser/styles/routine_yield.hpp"

#include "ostrel/lineage/parser/preprocess/text_probe.hpp"

namespace ostrel::lineage::parser::styles {

bool holds_data_statements(std::string_view body) {
  return preprocess::may_contain_any_word(body, {"select", "insert", "update", "delete", "merge"});
}

void warn_of_silent_routines(const std::vector<RoutineYield>& yields,
                             std::vector<protocol::StyleWarning>& warnings) {
  for (const RoutineYield& yield : yields) {
    if (yield.gave || !yield.holds_statements) continue;
    warnings.push_back({.code = "STMT_SKIPPED",
                        .message = yield.language + " routine '" + yield.routine +
                                   "' gave no lineage: none of its statements could be read",
                        .sql_fragment = yield.fragment});
  }
}

}  // namespace ostrel::lineage::parser::styles
