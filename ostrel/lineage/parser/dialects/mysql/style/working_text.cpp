// The working text: the script without its extracted bodies, server passwords masked.
#include <algorithm>

#include "ostrel/lineage/parser/dialects/mysql/style/driver.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"

namespace ostrel::lineage::parser::styles::mysql {

namespace {

// Bytes from start up to but not including end are replaced by text; offsets refer to the original
// script.
struct Replacement {
  int start;
  int end;
  std::string text;
};

// Just past the END of a body, its blanks and one ";" or "|".
int after_body_end(std::string_view sql, int end) {
  // From just past END in "END \n; SELECT" this moves over the blanks and the semicolon. The
  // replacement brings its own ";", so keeping the old one would leave an empty statement behind.
  std::size_t at = static_cast<std::size_t>(end);
  while (at < sql.size() &&
         (sql[at] == ' ' || sql[at] == '\t' || sql[at] == '\n' || sql[at] == '\r')) {
    ++at;
  }
  if (at < sql.size() && (sql[at] == ';' || sql[at] == '|')) ++at;
  return static_cast<int>(at);
}

}  // namespace

std::string working_text(const MysqlRun& run) {
  std::vector<Replacement> replacements;
  bool has_body = run.body_start > 0 && run.body_end > run.body_start;
  if (has_body && !run.sp_name.empty() && run.body_begin >= 0) {
    // A first body with neither extracted statements nor a placeholder stays in the text, so its
    // content is not lost.
    if (!run.body_statements.empty() ||
        has_placeholder(tokens_within(run.tokens, run.body_start, run.body_end))) {
      // Without a closing END token the cut runs to the end of the script. An event keeps an empty
      // BEGIN END block because its DO needs a statement after it; a routine header is just closed
      // with ";".
      int end = run.body_end_token ? past_end_word(run.tokens[*run.body_end_token])
                                   : static_cast<int>(run.sql.size());
      replacements.push_back(
          {run.body_begin, after_body_end(run.sql, end), run.first_is_event ? "BEGIN END ;" : ";"});
    }
  }
  for (const MysqlRun::LaterBody& body : run.later_bodies) {
    replacements.push_back(
        {body.begin, after_body_end(run.sql, body.end), body.event ? "BEGIN END ;" : ";"});
  }
  for (auto [start, end] : run.secret_ranges) replacements.push_back({start, end, "'********'"});
  if (replacements.empty()) return std::string(run.sql);
  // The ranges were gathered by kind, not by position, and the copy below only moves forward.
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
  std::string out;
  int at = 0;
  for (const Replacement& replacement : replacements) {
    // A range starting inside one already replaced is dropped: after a cut of 10 to 50, a secret
    // at 20 is already gone with the body.
    if (replacement.start < at) continue;
    out.append(run.sql.substr(static_cast<std::size_t>(at),
                              static_cast<std::size_t>(replacement.start - at)));
    out += replacement.text;
    at = replacement.end;
  }
  // The last cut may end past the script, where substr would throw, so the offset is capped at its
  // size.
  out.append(run.sql.substr(static_cast<std::size_t>(std::min<int>(at, run.sql.size()))));
  return out;
}

}  // namespace ostrel::lineage::parser::styles::mysql
