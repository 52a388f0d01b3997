#pragma once
// Cursors opened on a query given at run time (OPEN c FOR ...), followed through FETCH ... INTO
// to CLOSE, where they become one text: the cursor's query as a declaration and the FETCH that
// carries its columns into variables.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ostrel/lineage/models/graph.hpp"

namespace ostrel::lineage::source::stored_procedure {

struct DynamicOpenForBinding {
  std::string cursor_name;  // lower case
  std::string select_sql;   // folded, placeholders replaced; may be empty
  std::vector<std::string> fetch_vars{};
  std::vector<std::string> using_vars{};
};

struct OpenForStatement {
  std::string cursor_name;  // lower case
  std::string expression;   // rendered: a query, a quoted text or a variable name
  std::vector<std::string> using_names;
};

// One per procedure body; no lock.
class DynamicOpenForContext {
 public:
  static std::optional<OpenForStatement> detect_open_for(std::string_view stmt);
  // (lower-cased cursor, targets in order) of FETCH c INTO targets.
  static std::optional<std::pair<std::string, std::vector<std::string>>> detect_fetch_into(
      std::string_view stmt);
  // Lower-cased cursor of CLOSE c.
  static std::optional<std::string> detect_close(std::string_view stmt);

  // Stored under the name as given: callers pass the detectors' lower-cased names.
  void push(std::string cursor_name, std::string sql_text);
  bool has(std::string_view cursor_name) const;
  // The targets replace earlier ones; an untracked cursor is ignored.
  void add_fetch(std::string_view cursor_name, std::vector<std::string> var_names);
  std::optional<DynamicOpenForBinding> pop(std::string_view cursor_name);

  // The text between a leading and a trailing single quote, else the trimmed text.
  static std::string extract_literal_sql(std::string_view sql_expr);
  static std::string build_combined_sql(const DynamicOpenForBinding& binding);
  // The report of a tracked cursor closed without FETCH targets.
  static ParseWarning not_fetched_warning(std::string_view cursor_name,
                                          std::string_view close_statement);

 private:
  std::map<std::string, DynamicOpenForBinding, std::less<>> bindings_;
};

}  // namespace ostrel::lineage::source::stored_procedure
