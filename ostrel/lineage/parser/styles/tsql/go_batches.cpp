// GO batch separation.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/styles/tsql/tsql_parser.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

std::vector<std::string> TsqlParser::split_go_batches(std::string_view sql) {
  // The whole line must be GO, bar white space and one optional semicolon or comment; a line such
  // as "GOTO done" stays in its batch.
  static const Regex separator(R"(^\s*GO\s*(;|--.*|/\*.*?\*/)?\s*$)", RE_IGNORECASE);
  std::vector<std::string> batches;
  std::vector<std::string> current;
  // Tells a batch of one empty line from no lines at all, so two GO lines in a row add no batch
  // between them.
  bool collecting = false;
  auto close_batch = [&] {
    if (collecting) batches.push_back(text::join(current, "\n"));
    current.clear();
    collecting = false;
  };
  for (const std::string& line : text::split(sql, "\n")) {
    if (separator.fullmatch(line)) {
      close_batch();
    } else {
      current.push_back(line);
      collecting = true;
    }
  }
  close_batch();
  if (batches.size() > 1) return batches;
  return {std::string(sql)};
}

}  // namespace ostrel::lineage::parser::styles
