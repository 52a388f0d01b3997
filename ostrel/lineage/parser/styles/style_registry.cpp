/*
 * Maps a dialect name to style keys and a style key to its parser, so that a script reaches the
 * parser that should read it. Both maps live in one process-wide object behind one shared mutex:
 * lookups take it shared, changes take it exclusively. The factory reads the dialect's row first
 * and then looks up each key, so a parser must be registered before a lookup can return it.
 */
#include "ostrel/lineage/parser/styles/style_registry.hpp"

#include <mutex>
#include <shared_mutex>

#include "ostrel/lineage/parser/dialects/dialect_profile.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

struct Registry {
  std::shared_mutex mutex;
  std::map<std::string, std::shared_ptr<const StyleParser>, std::less<>> parsers;
  std::map<std::string, std::vector<std::string>, std::less<>> dialect_styles;
};

// The result is keyed by exact profile name; profiles without styles get no row, and emplace keeps
// the first row if a name comes twice.
std::map<std::string, std::vector<std::string>, std::less<>> profile_styles() {
  std::map<std::string, std::vector<std::string>, std::less<>> styles;
  for (const DialectProfile& profile : DIALECT_PROFILES()) {
    if (!profile.styles.empty()) styles.emplace(profile.name, profile.styles);
  }
  return styles;
}

// Built on the first call, which C++ makes thread-safe, so the dialect rows exist before any
// caller can take the mutex.
Registry& registry() {
  static Registry instance{.mutex = {}, .parsers = {}, .dialect_styles = profile_styles()};
  return instance;
}

}  // namespace

bool has_style_support(std::string_view dialect) {
  std::shared_lock lock(registry().mutex);
  return registry().dialect_styles.contains(dialect);
}

void register_dialect_style(std::string_view dialect, std::vector<std::string> styles) {
  std::unique_lock lock(registry().mutex);
  registry().dialect_styles.insert_or_assign(std::string(dialect), std::move(styles));
}

void StyleParserRegistry::register_(std::shared_ptr<const StyleParser> parser) {
  // The key is read before `parser` is moved from, and before the lock, so the virtual call does
  // not run under the mutex.
  std::string style = parser->style_name();
  std::unique_lock lock(registry().mutex);
  registry().parsers[std::move(style)] = std::move(parser);
}

std::shared_ptr<const StyleParser> StyleParserRegistry::get(std::string_view style_name) {
  std::shared_lock lock(registry().mutex);
  auto it = registry().parsers.find(style_name);
  return it == registry().parsers.end() ? nullptr : it->second;
}

std::vector<std::string> StyleParserRegistry::registered_styles() {
  std::shared_lock lock(registry().mutex);
  std::vector<std::string> styles;
  for (const auto& [style, parser] : registry().parsers) styles.push_back(style);
  return styles;  // the map keeps its keys sorted
}

// Drops the parsers only: dialect rows stay, including those set through register_dialect_style. A
// parser already handed out lives on through its shared_ptr.
void StyleParserRegistry::clear() {
  std::unique_lock lock(registry().mutex);
  registry().parsers.clear();
}

std::vector<std::shared_ptr<const StyleParser>> StyleParserFactory::for_dialect(
    std::string_view dialect) {
  std::vector<std::shared_ptr<const StyleParser>> parsers;
  // The row is copied so that the lock can end before the loop: get() locks the same mutex, and a
  // thread must not lock a std::shared_mutex it already holds.
  std::vector<std::string> styles;
  {
    std::shared_lock lock(registry().mutex);
    auto row = registry().dialect_styles.find(dialect);
    if (row == registry().dialect_styles.end()) return parsers;
    styles = row->second;
  }
  for (const std::string& style : styles) {
    if (auto parser = StyleParserRegistry::get(style)) parsers.push_back(std::move(parser));
  }
  return parsers;
}

std::shared_ptr<const StyleParser> StyleParserFactory::for_sql(std::string_view sql,
                                                               std::string_view dialect) {
  auto candidates = for_dialect(dialect);
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates.front();
  for (const auto& parser : candidates) {
    if (parser->can_handle(sql)) return parser;
  }
  // Reached only when two or more candidates all refused, so the order of the dialect's row
  // decides the fallback.
  return candidates.front();
}

}  // namespace ostrel::lineage::parser::styles
