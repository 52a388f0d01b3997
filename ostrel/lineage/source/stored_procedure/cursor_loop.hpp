#pragma once
// Cursor FOR loops followed statement by statement: each loop becomes one text, the cursor's
// query as a declaration followed by the loop's data statements, with references to the loop
// record rewritten as columns of the cursor's pseudo-table "__cursor__<cursor>".
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::lineage::source::stored_procedure {

struct CursorLoopBinding {
  std::string loop_var;     // lower case
  std::string cursor_name;  // lower case; "inline_<n>" for inline and dynamic queries
  std::string select_sql;
  std::vector<std::string> dml_stmts{};
  // WHILE, numeric FOR and plain loops opened inside this one and not yet closed: their
  // END LOOP is not this loop's.
  int inner_loops = 0;
};

// Map from lower-cased cursor name to the cursor's query.
using CursorDefinitions = std::map<std::string, std::string>;

// One per procedure body; no lock.
class CursorLoopContext {
 public:
  // FOR rec IN cursor LOOP over a declared cursor: (record, cursor) as written.
  static std::optional<std::pair<std::string, std::string>> match_named_cursor(
      std::string_view stmt, const CursorDefinitions& cursor_defs);
  // FOR rec IN (SELECT ...) LOOP: (record as written, query trimmed).
  static std::optional<std::pair<std::string, std::string>> match_inline_cursor(
      std::string_view stmt);
  // FOR rec IN EXECUTE 'query' [USING a, b] LOOP: (record, query with :1, :2 ... replaced by
  // the USING names). The query is only read, never run.
  static std::optional<std::pair<std::string, std::string>> detect_execute_cursor(
      std::string_view stmt);
  static bool is_end_loop(std::string_view stmt);
  // Loops of other kinds that the statement opens (WHILE ... LOOP, FOR i IN 1..n LOOP, LOOP).
  static int count_loop_openings(std::string_view stmt);

  void push_named_cursor(std::string_view loop_var, std::string_view cursor_name,
                         std::string select_sql);
  // Returns the synthetic cursor name given to the loop.
  std::string push_inline_cursor(std::string_view loop_var, std::string select_sql);
  std::optional<CursorLoopBinding> pop();
  bool is_active() const { return !stack_.empty(); }

  // Inside an open cursor loop, a statement that opens loops of another kind: their END LOOPs
  // are theirs. Call for the statements that reach substitute.
  void note_inner_loops(std::string_view stmt);
  // An END LOOP: closes the innermost loop of another kind opened inside the innermost cursor
  // loop when there is one (no binding comes back), else pops the cursor loop.
  std::optional<CursorLoopBinding> end_loop();

  // Record references rewritten, innermost loop first.
  std::string substitute(std::string_view sql) const;
  void add_dml(std::string sql);

  static std::string build_combined_sql(const CursorLoopBinding& binding);

  const std::vector<CursorLoopBinding>& stack() const { return stack_; }

 private:
  std::vector<CursorLoopBinding> stack_;
  int inline_counter_ = 0;
};

}  // namespace ostrel::lineage::source::stored_procedure
