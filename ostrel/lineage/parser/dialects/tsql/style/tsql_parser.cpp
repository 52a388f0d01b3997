// The T-SQL style's parse: routines described and replaced by markers, batch by batch.
#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"

#include <algorithm>

#include "ostrel/lineage/parser/cutting/go_lines.hpp"
#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

// Each parameter is recorded twice, inside its routine's record and as a variable tagged with the
// routine's name. Records are appended, so calls for successive batches add up in source order.
void TsqlParser::describe_routines(const std::vector<TsqlRoutine>& routines,
                                   StyleParseResult& result) {
  for (const TsqlRoutine& routine : routines) {
    std::vector<protocol::ParameterMeta> parameters;
    for (const TsqlParameter& param : routine.params) {
      parameters.push_back(
          {.name = param.name, .direction = param.direction, .data_type = param.data_type});
      result.pkg_variables.push_back({.name = param.name,
                                      .direction = param.direction,
                                      .data_type = param.data_type,
                                      .subprogram = routine.name,
                                      .package = ""});
    }
    result.subprograms.push_back(
        {.name = routine.name, .kind = routine.kind, .parameters = std::move(parameters)});
  }
}

// Each GO batch either passes through unchanged or has its routines described, their body
// statements collected and their text replaced by markers. The second argument is not used.
StyleParseResult TsqlParser::parse(std::string_view sql, std::string_view) const {
  StyleParseResult result;
  std::vector<std::string> working_parts;
  for (std::string& batch : cutting::go_batches(sql, cutting::RepeatCount::kept_in_batch)) {
    // Most batches hold no routine: none is looked for on tokens.
    std::vector<TsqlRoutine> routines =
        may_hold_routines(batch) ? find_procedures(batch) : std::vector<TsqlRoutine>{};
    // A batch without routines goes on whole, and its text is moved since nothing reads it
    // afterwards.
    if (routines.empty()) {
      working_parts.push_back(std::move(batch));
      continue;
    }
    describe_routines(routines, result);
    for (const TsqlRoutine& routine : routines) {
      // Empty when the header has no AS or nothing follows it. The routine is still described and
      // still gets its marker.
      if (routine.body_sql.empty()) continue;
      for (std::string& statement : extract_body_dml(routine.body_sql)) {
        result.extra_statements.push_back(std::move(statement));
      }
    }
    // From the last routine to the first, so that earlier offsets stay valid.
    std::string working = std::move(batch);
    for (auto routine = routines.rbegin(); routine != routines.rend(); ++routine) {
      // Both offsets are held inside the current text, which earlier replacements may have
      // shortened. With end never below start, the length passed to replace cannot wrap around.
      std::size_t start = std::min(routine->start, working.size());
      std::size_t end = std::clamp(routine->end, start, working.size());
      working.replace(start, end - start,
                      "-- stripped T-SQL " + routine->kind + " " + routine->name);
    }
    working_parts.push_back(std::move(working));
  }
  // The newline before the semicolon matters: a marker is a line comment, so a semicolon on the
  // same line would be swallowed and the batches would run together.
  result.working_sql = text::join(working_parts, "\n;\n");
  return result;
}

// A cheap test on the text that spares tokenizing. A wrong yes costs one tokenizer run, while a
// wrong no would leave a routine undescribed in the working text.
bool TsqlParser::may_hold_routines(std::string_view batch) {
  // The kind is read from the token's text, whatever type the tokenizer gave it.
  return preprocess::may_contain_any_word(batch, {"proc", "procedure", "function", "trigger"});
}

// Hits on a GO alone on its line, or on an "@" name followed by one of four common types. The type
// has no closing word boundary, so "@n INTEGER" matches through INT.
bool TsqlParser::can_handle(std::string_view sql) const {
  static const Regex probe(R"((?:^|\n)\s*GO\s*(?:$|\n)|@\w+\s+(?:INT|VARCHAR|NVARCHAR|DECIMAL))",
                           RE_IGNORECASE);
  return probe.search(sql).has_value();
}

}  // namespace ostrel::lineage::parser::styles
