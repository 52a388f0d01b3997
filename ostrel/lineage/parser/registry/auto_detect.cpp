// Automatic dialect detection: the candidate whose parser dialect reports the fewest errors on
// the raw text, candidates tried in ascending name order, the first error-free one winning.
#include <limits>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/util/errors.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser {
namespace {

// Counts for a text no parser error describes: a tokenizer error, an unknown dialect key.
constexpr double kUnreadable = 999;

double error_count(std::string_view sql, const std::string& dialect_key) {
  try {
    sqlkit::parse(sql, dialect_key, sqlkit::ErrorLevel::RAISE);
    return 0;
  } catch (const sqlkit::ParseError& error) {
    return static_cast<double>(error.errors.size());
  } catch (const std::exception&) {
    return kUnreadable;
  }
}

}  // namespace

std::shared_ptr<const DialectAdapter> DialectRegistry::auto_detect(std::string_view raw_sql) const {
  // The grammars read a byte-order mark and NULs between statements as the adapters' parse does.
  const std::optional<std::string> unmarked = outside_marks_as_space(raw_sql, "");
  const std::string_view sql = unmarked ? std::string_view(*unmarked) : raw_sql;
  std::vector<std::string> names = canonical_names();
  std::set<std::string> hinted = hint_dialects(sql);
  std::vector<std::string> candidates;
  for (const std::string& name : names) {
    if (hinted.count(name) && has_key(name)) candidates.push_back(name);
  }
  if (candidates.empty()) candidates = names;

  std::shared_ptr<const DialectAdapter> best;
  double best_count = std::numeric_limits<double>::infinity();
  for (const std::string& name : candidates) {
    auto it = map_.find(name);  // canonical names are looked up as they are
    if (it == map_.end()) continue;
    double count = error_count(sql, it->second->base_dialect());
    if (count < best_count) {
      best = it->second;
      best_count = count;
      if (count == 0) break;
    }
  }
  if (!best) throw InternalError("No adapters registered.");
  return best;
}

}  // namespace ostrel::lineage::parser
