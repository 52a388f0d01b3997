#include "ostrel/server/api/routers/auth/asset_read_rule.hpp"

#include <cctype>

#include "ostrel/util/text.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '.' ||
         c == ':';
}

// A harvested fqn is "source::layer.name": both separate name parts.
bool is_separator(char c) { return c == '.' || c == ':'; }

bool under(std::string_view chain, std::string_view fqn) {
  return chain.size() > fqn.size() && chain.starts_with(fqn) && is_separator(chain[fqn.size()]);
}

// "sales.orders" of "shop::sales.orders": two or more trailing parts of the name.
bool trailing_parts(std::string_view chain, std::string_view fqn) {
  return chain.find_first_of(".:") != std::string_view::npos && fqn.size() > chain.size() &&
         fqn.ends_with(chain) && is_separator(fqn[fqn.size() - chain.size() - 1]);
}

// The `<entry>_count` that goes with a list: "nodes" counts in "node_count".
std::string count_key(const std::string& list_key) {
  const bool plural = list_key.size() > 1 && list_key.back() == 's';
  return (plural ? list_key.substr(0, list_key.size() - 1) : list_key) + "_count";
}

}  // namespace

AssetReadRule::AssetReadRule(const storage::AssetStore& store,
                             const server::auth::models::UserInDB& user) {
  for (const std::string& fqn : store.denied_asset_fqns(user.id, catalog::Permission::ASSET_READ)) {
    // The owner always reads its own asset.
    if (store.is_asset_owner(fqn, user.id)) continue;
    hidden_.push_back(text::lower(fqn));
  }
}

bool AssetReadRule::chain_is_hidden(std::string_view chain) const {
  // Each run of whole parts ("s.t" in "a::s.t.c"): a hidden asset, or its trailing parts.
  for (std::size_t start = 0; start < chain.size(); ++start) {
    if (start > 0 && !is_separator(chain[start - 1])) continue;
    if (is_separator(chain[start])) continue;
    for (std::size_t end = start + 1; end <= chain.size(); ++end) {
      if (end < chain.size() && !is_separator(chain[end])) continue;
      const std::string_view run = chain.substr(start, end - start);
      for (const std::string& fqn : hidden_) {
        if (run == fqn || trailing_parts(run, fqn)) return true;
      }
    }
  }
  return false;
}

bool AssetReadRule::may_read(std::string_view fqn) const {
  const std::string lowered = text::lower(fqn);
  for (const std::string& hidden : hidden_) {
    if (lowered == hidden || under(lowered, hidden)) return false;
  }
  return true;
}

bool AssetReadRule::names_hidden(std::string_view text) const {
  if (hidden_.empty()) return false;
  const std::string lowered = text::lower(text);
  const std::string_view all(lowered);
  std::size_t at = 0;
  while (at < all.size()) {
    if (!is_name_char(all[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < all.size() && is_name_char(all[end])) ++end;
    std::string_view chain = all.substr(at, end - at);
    while (!chain.empty() && is_separator(chain.front())) chain.remove_prefix(1);
    while (!chain.empty() && is_separator(chain.back())) chain.remove_suffix(1);
    if (!chain.empty() && chain_is_hidden(chain)) return true;
    at = end;
  }
  return false;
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
    if (names_hidden(member.key())) {
      hidden_keys.push_back(member.key());
      continue;
    }
    if (prune(member.value())) names = true;
  }
  for (const std::string& key : hidden_keys) value.erase(key);
  for (auto member = value.begin(); member != value.end(); ++member) {
    if (!member.value().is_array()) continue;
    const std::string count = count_key(member.key());
    if (value.contains(count) && value[count].is_number_integer()) {
      value[count] = member.value().size();
    }
  }
  return names;
}

}  // namespace ostrel::server::api::routers::auth
