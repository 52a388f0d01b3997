#pragma once
// The process-wide registry of style parsers (one instance per style) and the routing from a
// canonical dialect name to the style parser for a script.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/styles/style_parser.hpp"

namespace ostrel::lineage::parser::styles {

// The process starts with the styles of the dialect profiles, matched by exact name.

// Whether the dialect has a row of styles, whether or not its styles are registered.
bool has_style_support(std::string_view dialect);
// Sets the dialect's row, replacing any; for start-up and tests, never while parses run.
void register_dialect_style(std::string_view dialect, std::vector<std::string> styles);

// Used through the class itself; safe to call from several threads.
class StyleParserRegistry {
 public:
  StyleParserRegistry() = delete;

  // Files the parser under its style_name, replacing any parser filed there.
  static void register_(std::shared_ptr<const StyleParser> parser);
  // The parser filed under `style_name`, or null.
  static std::shared_ptr<const StyleParser> get(std::string_view style_name);
  // The registered style keys, sorted ascending.
  static std::vector<std::string> registered_styles();
  // Empties the registry (for tests).
  static void clear();
};

class StyleParserFactory {
 public:
  StyleParserFactory() = delete;

  // The registered parsers of the dialect's styles in map order; styles not registered are
  // skipped, and a dialect without a row gives none.
  static std::vector<std::shared_ptr<const StyleParser>> for_dialect(std::string_view dialect);
  // One candidate: it. Several: the first whose can_handle accepts the script, else the first.
  // None: null.
  static std::shared_ptr<const StyleParser> for_sql(std::string_view sql, std::string_view dialect);
};

}  // namespace ostrel::lineage::parser::styles
