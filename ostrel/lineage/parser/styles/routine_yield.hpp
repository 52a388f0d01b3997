#pragma once
// What one routine's body gave. Every body reader files one record per routine it reads; the one
// check after the reader returns names each routine whose body holds statements yet gave nothing,
// so that no body is dropped without a word.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/protocol/style_records.hpp"

namespace ostrel::lineage::parser::styles {

struct RoutineYield {
  std::string language;  // as the warning names it: "PL/pgSQL", "T-SQL", "MySQL"
  std::string routine;
  std::string fragment;  // the routine's text as the warning shows it
  bool holds_statements = false;
  bool gave = false;  // a statement, variable, edge or node of the body reached the output
};

// Whether a body holds a statement that moves data (SELECT, INSERT, UPDATE, DELETE, MERGE).
bool holds_data_statements(std::string_view body);

// A "STMT_SKIPPED" warning for each routine that holds statements and gave nothing.
void warn_of_silent_routines(const std::vector<RoutineYield>& yields,
                             std::vector<protocol::StyleWarning>& warnings);

}  // namespace ostrel::lineage::parser::styles
