/*
 * Recognises the header of a cursor FOR loop and keeps a stack of the open loops, so that a
 * record's field in a statement can be rewritten as a column of its cursor. open pushes a binding,
 * open_other and end_loop count the plain loops nested in the innermost one, and substitute reads
 * the stack without changing it. The calls must follow the order of the loops in the script, since
 * the stack is the only record of which names are in scope.
 */
#include "ostrel/lineage/parser/dialects/oracle/cursor_loops.hpp"

#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::oracle_text {

namespace {

const Regex& named_loop_re() {
  static const Regex re(R"(^\s*FOR\s+("[^"\s]+"|\w+)\s+IN\s+("[^"\s]+"|\w+)\s*$)", RE_IGNORECASE);
  return re;
}

const Regex& inline_loop_re() {
  // RE_DOTALL lets the query span lines. The greedy .+ runs to the last parenthesis, so nested
  // ones stay inside the query.
  static const Regex re(R"(^\s*FOR\s+("[^"\s]+"|\w+)\s+IN\s*\(\s*(SELECT\b.+)\)\s*$)",
                        RE_IGNORECASE | RE_DOTALL);
  return re;
}

// A quoted name without its quotes: its uses, quoted or not, are matched without case.
std::string unquoted(const std::string& name) {
  // The size test leaves a bare pair of quotes as it is.
  return name.size() > 2 && name.front() == '"' ? name.substr(1, name.size() - 2) : name;
}

}  // namespace

std::optional<CursorLoopHeader> match_cursor_loop(std::string_view header) {
  if (const auto m = inline_loop_re().match(header)) {
    return CursorLoopHeader{.record = unquoted(m->group(1)), .query = text::strip(m->group(2))};
  }
  if (const auto m = named_loop_re().match(header)) {
    return CursorLoopHeader{.record = unquoted(m->group(1)), .cursor = unquoted(m->group(2))};
  }
  return std::nullopt;
}

std::string CursorLoops::open(const CursorLoopHeader& header) {
  // The counter is not lowered by end_loop: two inline loops in a row get inline_0 and inline_1.
  std::string cursor = header.cursor.empty() ? "inline_" + std::to_string(inline_cursors_++)
                                             : text::lower(header.cursor);
  // The quote or word boundary in front keeps record rec from matching inside myrec.id.
  open_.push_back({.cursor = cursor,
                   .record_fields = std::make_shared<const Regex>(
                       R"((?:"|\b))" + regex_escape(text::lower(header.record)) + R"("?\.(\w+)\b)",
                       RE_IGNORECASE)});
  return cursor;
}

void CursorLoops::open_other() {
  if (!open_.empty()) ++open_.back().inner_loops;
}

void CursorLoops::end_loop() {
  if (open_.empty()) return;
  // With one plain loop inside, the first END LOOP takes the count from 1 to 0 and the second pops
  // the binding.
  if (open_.back().inner_loops > 0) {
    --open_.back().inner_loops;
  } else {
    open_.pop_back();
  }
}

std::string CursorLoops::substitute(std::string_view statement) const {
  std::string out(statement);
  // A record name reused by a nested loop thus belongs to the inner cursor: once r.id reads
  // __cursor__c2.id, the outer r no longer matches it.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    out = it->record_fields->sub("__cursor__" + it->cursor + R"(.\1)", out);
  }
  return out;
}

}  // namespace ostrel::lineage::parser::oracle_text
