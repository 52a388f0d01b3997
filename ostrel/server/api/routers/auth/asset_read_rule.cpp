#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"

#include <cctype>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/server/api/routers/auth/auth.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/text_fold.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// A harvested fqn is "source::layer.name": both separate name parts.
bool is_separator(char c) { return c == '.' || c == ':'; }

// SQL quotes a name part in these; they neither end a name nor belong to it.
bool is_name_quote(char c) { return c == '"' || c == '`' || c == '[' || c == ']'; }

bool under(std::string_view chain, std::string_view fqn) {
  return chain.size() > fqn.size() && chain.starts_with(fqn) && is_separator(chain[fqn.size()]);
}

// The parts of a folded dotted name, quotes taken off: "a::s.t" -> a, s, t.
std::vector<std::string> parts_of(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (is_separator(c)) {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else if (!is_name_quote(c)) {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Gathers the dotted names of a text, each as its parts.
class NameReader {
 public:
  void add_to_part(std::string_view bytes) { part_.append(bytes); }
  void end_part() {
    if (!part_.empty()) parts_.push_back(std::move(part_));
    part_.clear();
  }
  void end_name() {
    end_part();
    if (!parts_.empty()) names_.push_back(std::move(parts_));
    parts_.clear();
  }
  std::vector<std::vector<std::string>> take() {
    end_name();
    return std::move(names_);
  }

 private:
  std::string part_;
  std::vector<std::string> parts_;
  std::vector<std::vector<std::string>> names_;
};

// The length of the identifier character at `at` (an ASCII one, or a whole code point that may
// continue an identifier), or 0.
std::size_t name_char_length(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return is_name_char(text[at]) ? 1 : 0;
  std::size_t next = at;
  const char32_t cp = text::decode(text, next);
  return text::continues_identifier(cp) ? next - at : 0;
}

// The closing quote of a quoted name part opened at `open`, reading a doubled closer as one
// character of the name; npos when the text ends first.
std::size_t quote_end(std::string_view text, std::size_t open, std::string& content) {
  const char closer = text[open] == '[' ? ']' : text[open];
  for (std::size_t at = open + 1; at < text.size(); ++at) {
    if (text[at] != closer) {
      content += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == closer) {
      content += closer;
      ++at;
    } else {
      return at;
    }
  }
  return std::string::npos;
}

// The names of a folded text: unquoted identifiers of letters, digits, `_` and `$` in any
// script, joined by dots. Read as SQL, a quoted part ("..", `..`, [..]) holds any character:
// `join "HR"."Pay Roll" p` gives hr.pay roll and p; read as SQLite also reads it, so does one in
// single quotes, which it takes for a name where a name stands (`from 'pay-roll'`). Read as
// words, quotes neither end a name nor belong to it, which is what a quoted text (a string
// literal, JSON inside a value) names within.
enum class QuoteReading { sql_names, sqlite_names, words };

bool opens_quoted_name(char c, QuoteReading reading) {
  if (reading == QuoteReading::words) return false;
  return c == '"' || c == '`' || c == '[' || (reading == QuoteReading::sqlite_names && c == '\'');
}

std::vector<std::vector<std::string>> names_read(std::string_view text, QuoteReading reading) {
  NameReader reader;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = name_char_length(text, at); length > 0) {
      reader.add_to_part(text.substr(at, length));
      at += length;
      continue;
    }
    const char c = text[at];
    std::string content;
    std::size_t close = std::string::npos;
    if (opens_quoted_name(c, reading)) close = quote_end(text, at, content);
    if (is_separator(c)) {
      reader.end_part();
    } else if (close != std::string::npos) {
      const std::vector<std::string> dotted = parts_of(content);
      for (std::size_t i = 0; i < dotted.size(); ++i) {
        if (i > 0) reader.end_part();
        reader.add_to_part(dotted[i]);
      }
      at = close;
    } else if (!is_name_quote(c)) {
      reader.end_name();
    }
    // An unclosed quote (or one read as a word's) is passed over: what follows reads as text.
    ++at;
  }
  return reader.take();
}

// Every name of a folded text, read each way.
std::vector<std::vector<std::string>> names_in(std::string_view text) {
  std::vector<std::vector<std::string>> names;
  for (const QuoteReading reading :
       {QuoteReading::sql_names, QuoteReading::words, QuoteReading::sqlite_names}) {
    std::vector<std::vector<std::string>> read = names_read(text, reading);
    names.insert(names.end(), std::make_move_iterator(read.begin()),
                 std::make_move_iterator(read.end()));
  }
  return names;
}

bool same_run(const std::vector<std::string>& name, std::size_t at,
              const std::vector<std::string>& hidden, std::size_t from, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (name[at + i] != hidden[from + i]) return false;
  }
  return true;
}

// A text SQL could name a table in: a statement, a view's definition, a preview of either.
bool reads_like_sql(std::string_view lowered) {
  static constexpr std::string_view WORDS[] = {"from", "join",   "into",  "update", "table",
                                               "view", "insert", "merge", "delete", "using"};
  for (std::string_view word : WORDS) {
    for (std::size_t at = lowered.find(word); at != std::string_view::npos;
         at = lowered.find(word, at + 1)) {
      const bool starts = at == 0 || !is_name_char(lowered[at - 1]);
      const std::size_t after = at + word.size();
      if (starts && (after == lowered.size() || !is_name_char(lowered[after]))) return true;
    }
  }
  return false;
}

// The `<entry>_count` that goes with a list: "nodes" counts in "node_count".
std::string count_key(const std::string& list_key) {
  const bool plural = list_key.size() > 1 && list_key.back() == 's';
  return (plural ? list_key.substr(0, list_key.size() - 1) : list_key) + "_count";
}

// The same count in camel case: "assets" counts in "assetCount".
std::string camel_count_key(const std::string& list_key) {
  const bool plural = list_key.size() > 1 && list_key.back() == 's';
  return (plural ? list_key.substr(0, list_key.size() - 1) : list_key) + "Count";
}

}  // namespace

// Every asset but columns as the rule reads them, derived once for each state of the asset file:
// their folded names and, by each name part their definitions name, the assets whose definition
// may read a hidden asset of that name. A caller's rule then costs by the names it hides, not by
// the size of the catalogue.
struct AssetReadRule::Outlines {
  std::vector<storage::AssetOutline> assets;
  std::vector<std::string> folded_fqns;
  std::unordered_map<std::string, std::vector<std::size_t>> by_part;
};

std::shared_ptr<const AssetReadRule::Outlines> AssetReadRule::outlines_of(
    const storage::AssetStore& store) {
  static std::mutex mutex;
  static std::unordered_map<std::string,
                            std::pair<storage::AssetGeneration, std::shared_ptr<const Outlines>>>
      derived;
  // Read before the assets: a write in between makes the next caller derive them again.
  const storage::AssetGeneration generation = store.generation();
  {
    const std::lock_guard lock(mutex);
    const auto found = derived.find(store.db_path());
    if (found != derived.end() && found->second.first == generation) return found->second.second;
  }
  auto fresh = std::make_shared<Outlines>();
  fresh->assets = store.asset_outlines();
  fresh->folded_fqns.reserve(fresh->assets.size());
  for (std::size_t at = 0; at < fresh->assets.size(); ++at) {
    const storage::AssetOutline& outline = fresh->assets[at];
    fresh->folded_fqns.push_back(text::compatibility_fold(outline.fqn));
    if (!outline.definition) continue;
    const std::string folded = text::compatibility_fold(*outline.definition);
    std::unordered_set<std::string> parts;
    for (const std::vector<std::string>& name : names_in(folded)) {
      parts.insert(name.begin(), name.end());
    }
    // The whole definition read as one dotted name, as names_hidden reads it last.
    for (std::string& part : parts_of(folded)) parts.insert(std::move(part));
    for (const std::string& part : parts) fresh->by_part[part].push_back(at);
  }
  const std::lock_guard lock(mutex);
  derived[store.db_path()] = {generation, fresh};
  return fresh;
}

AssetReadRule::AssetReadRule(const storage::AssetStore& store,
                             const server::auth::models::UserInDB& user) {
  for (const std::string& fqn : store.denied_asset_fqns(user.id, catalog::Permission::ASSET_READ)) {
    // The owner always reads its own asset.
    if (store.is_asset_owner(fqn, user.id)) continue;
    // A column's bare name is too common a word to stand for it; a table's is how SQL names it.
    const storage::AssetPtr asset = store.get_asset(fqn);
    hide(fqn, !asset || asset->type != catalog::AssetType::COLUMN);
  }
  if (hidden_.empty()) return;
  hide_what_lies_under_or_reads_a_hidden_asset(*outlines_of(store));
}

void AssetReadRule::hide(std::string_view fqn, bool bare_name_counts) {
  hidden_.push_back(text::compatibility_fold(fqn));
  hidden_names_.push_back(
      {.parts = parts_of(hidden_.back()), .bare_name_counts = bare_name_counts});
}

// SQL names a table of a hidden database or schema by the table's own name, so each asset under
// one is hidden by name too; a view whose definition reads a hidden asset is hidden with it, and
// so on to the views over that view. A definition that reads a hidden name names its last part,
// so only the definitions naming that part are read.
void AssetReadRule::hide_what_lies_under_or_reads_a_hidden_asset(const Outlines& outlines) {
  const std::size_t denied = hidden_.size();
  std::vector<bool> hidden(outlines.assets.size(), false);
  for (std::size_t at = 0; at < outlines.assets.size(); ++at) {
    const std::string& folded = outlines.folded_fqns[at];
    for (std::size_t i = 0; i < denied; ++i) {
      if (folded == hidden_[i]) {
        hidden[at] = true;
        break;
      }
      if (under(folded, hidden_[i])) {
        hide(outlines.assets[at].fqn, true);
        hidden[at] = true;
        break;
      }
    }
  }
  for (std::size_t next = 0; next < hidden_names_.size(); ++next) {
    if (hidden_names_[next].parts.empty()) continue;
    const auto readers = outlines.by_part.find(hidden_names_[next].parts.back());
    if (readers == outlines.by_part.end()) continue;
    for (const std::size_t at : readers->second) {
      if (hidden[at] || !names_hidden(*outlines.assets[at].definition)) continue;
      hidden[at] = true;
      hide(outlines.assets[at].fqn, true);
    }
  }
}

bool AssetReadRule::name_is_hidden(const std::vector<std::string>& name,
                                   NameContext context) const {
  for (const HiddenName& hidden_name : hidden_names_) {
    const std::vector<std::string>& hidden = hidden_name.parts;
    if (hidden.empty()) continue;
    const std::size_t last = hidden.size() - 1;
    for (std::size_t at = 0; at < name.size(); ++at) {
      // The whole asset, or its last two or more parts (a partly qualified name).
      for (std::size_t length = 2; length <= hidden.size() && at + length <= name.size();
           ++length) {
        if (same_run(name, at, hidden, hidden.size() - length, length)) return true;
      }
      if (name[at] != hidden[last] || !hidden_name.bare_name_counts) continue;
      // Its bare name qualifying a further part ("pay.amount": one of its columns), or standing
      // alone where SQL names tables.
      if (at + 1 < name.size()) return true;
      if (hidden.size() == 1 || (context == NameContext::sql && name.size() == 1)) return true;
    }
  }
  return false;
}

bool AssetReadRule::may_read(std::string_view fqn) const {
  const std::string lowered = text::compatibility_fold(fqn);
  for (const std::string& hidden : hidden_) {
    if (lowered == hidden || under(lowered, hidden)) return false;
  }
  return true;
}

bool AssetReadRule::may_list(const catalog::DataAsset& asset) const {
  if (!may_read(asset.fqn)) return false;
  if (hidden_.empty()) return true;
  Json record = asset_to_out(asset);
  return !prune(record);
}

bool AssetReadRule::names_hidden(std::string_view text, TextKind kind) const {
  if (hidden_.empty()) return false;
  const std::string lowered = text::compatibility_fold(text);
  const std::vector<std::vector<std::string>> names = names_in(lowered);
  // A value that is one name and nothing else is a name (an fqn field, a table field); a key
  // never is one.
  const bool only_a_name = kind == TextKind::value && names.size() == 1 &&
                           lowered.find_first_of(" \t\r\n") == std::string::npos;
  const NameContext context =
      only_a_name || reads_like_sql(lowered) ? NameContext::sql : NameContext::other;
  for (const std::vector<std::string>& name : names) {
    if (name_is_hidden(name, context)) return true;
  }
  // The whole value as one dotted name, blanks and all: an fqn field of a name SQL must quote.
  return kind == TextKind::value && name_is_hidden(parts_of(lowered), NameContext::sql);
}

bool AssetReadRule::prune(Json& value) const {
  if (value.is_string()) return names_hidden(value.get_ref<const std::string&>());
  if (value.is_array()) {
    Json kept = Json::array();
    for (Json& entry : value) {
      if (!prune(entry)) kept.push_back(std::move(entry));
    }
    value = std::move(kept);
    return false;
  }
  if (!value.is_object()) return false;
  bool names = false;
  std::vector<std::string> hidden_keys;
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (names_hidden(member.key(), TextKind::key)) {
      hidden_keys.push_back(member.key());
      continue;
    }
    if (prune(member.value())) names = true;
  }
  for (const std::string& key : hidden_keys) value.erase(key);
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (!member.value().is_array()) continue;
    for (const std::string& count : {count_key(member.key()), camel_count_key(member.key())}) {
      if (value.contains(count) && value[count].is_number_integer()) {
        value[count] = member.value().size();
      }
    }
  }
  return names;
}

}  // namespace ostrel::server::api::routers::auth
