/*
 * Keeps adapters in one map from lower-case alias to shared adapter and answers lookups from it.
 * register_ fills the map, get reads one key, and canonical_names gathers the distinct names
 * behind the keys, for the lookup error as well as for auto_detect. parse picks the adapter by
 * name or by detection and leaves the parsing to it. register_standard_dialects belongs after
 * other registrations, since it fills in just the names not yet taken.
 */
#include "ostrel/lineage/parser/registry/registry.hpp"

#include <cctype>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser {
namespace {

// The names as a Python list prints them: ['a', 'b'].
std::string list_text(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += "'" + names[i] + "'";
  }
  return out + "]";
}

}  // namespace

// Only aliases become keys: an adapter whose aliases leave out its own name cannot be found by it,
// and one without aliases is not kept at all.
void DialectRegistry::register_(std::shared_ptr<const DialectAdapter> adapter) {
  for (const std::string& alias : adapter->aliases()) map_[text::lower(alias)] = adapter;
}

std::shared_ptr<const DialectAdapter> DialectRegistry::get(std::string_view dialect) const {
  auto it = map_.find(text::lower(dialect));
  if (it == map_.end()) {
    throw MissingKey("No adapter for dialect '" + std::string(dialect) +
                     "'. Available: " + list_text(canonical_names()));
  }
  return it->second;
}

std::vector<std::string> DialectRegistry::available() const {
  std::vector<std::string> keys;
  for (const auto& [key, adapter] : map_) keys.push_back(key);
  return keys;
}

std::vector<std::string> DialectRegistry::canonical_names() const {
  std::set<std::string> names;
  for (const auto& [key, adapter] : map_) names.insert(adapter->name());
  return {names.begin(), names.end()};
}

NormalizedAST DialectRegistry::parse(std::string_view sql, std::string_view dialect) const {
  auto adapter = dialect == "auto" ? auto_detect(sql) : get(dialect);
  return adapter->parse(sql);
}

std::string StandardAdapter::class_name() const {
  // Canonical names are ASCII words joined by underscores.
  std::string title;
  bool in_word = false;
  for (char c : row_.canonical) {
    bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    // A character that is no letter ends the word, so oceanbase_oracle becomes Oceanbase_Oracle.
    title.push_back(static_cast<char>(letter && !in_word ? std::toupper(c) : std::tolower(c)));
    in_word = letter;
  }
  return "_Standard" + title + "Adapter";
}

void register_standard_dialects(DialectRegistry& reg) {
  for (const DialectProfile& profile : DIALECT_PROFILES()) {
    // has_key compares the name as it is, so a canonical name has to be lower case to meet its
    // key. An alias of an unrelated adapter counts as taken too.
    if (!profile.standard || reg.has_key(profile.standard->canonical)) continue;
    reg.register_(std::make_shared<const StandardAdapter>(*profile.standard));
  }
}

}  // namespace ostrel::lineage::parser
