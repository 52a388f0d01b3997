#pragma once
// Cursor FOR loops of a PL/SQL script followed fragment by fragment: while a loop is open, its
// record's fields are read as columns of the cursor's pseudo-table "__cursor__<cursor>", whose
// columns the cursor's query feeds. A loop over an inline query gets a cursor of its own,
// "inline_<n>", declared where the loop opens.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {
class Regex;
}

namespace ostrel::lineage::parser::oracle_text {

struct CursorLoopHeader {
  std::string record;
  std::string cursor{};  // as written; empty for an inline query
  std::string query{};   // the inline query, empty for a named cursor
};

// FOR rec IN cursor or FOR rec IN (SELECT ...), without the LOOP that ends the header.
std::optional<CursorLoopHeader> match_cursor_loop(std::string_view header);

// One per script; no lock.
class CursorLoops {
 public:
  // Opens the loop; gives the cursor's name: the declared one, or a fresh "inline_<n>".
  std::string open(const CursorLoopHeader& header);
  // A loop of another kind (numeric FOR, WHILE, LOOP) opened inside the innermost cursor loop:
  // the next END LOOP is its own.
  void open_other();
  void end_loop();
  // Record references of the open loops rewritten, innermost loop first.
  std::string substitute(std::string_view statement) const;

 private:
  struct Binding {
    std::string cursor;
    std::shared_ptr<const Regex> record_fields;  // record.field, compiled once per loop
    int inner_loops = 0;
  };
  std::vector<Binding> open_;
  int inline_cursors_ = 0;
};

}  // namespace ostrel::lineage::parser::oracle_text
