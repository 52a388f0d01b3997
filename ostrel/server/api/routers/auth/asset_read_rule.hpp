#pragma once
// What a caller may read of the catalogue. Every asset is readable but one that a deny row of
// the caller refuses to it (asset:read) and that it does not own; what is named under a hidden
// asset (a table's columns) is hidden with it. The asset route and every reply that shows or
// counts assets ask this one rule.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::auth {

inline constexpr const char* READ_REFUSED = "You do not have permission to read this asset";

class AssetReadRule {
 public:
  AssetReadRule(const storage::AssetStore& store, const server::auth::models::UserInDB& user);

  bool hides_nothing() const { return hidden_.empty(); }
  bool may_read(std::string_view fqn) const;
  // Some dotted name in the text is a hidden asset, lies under one, or is one's trailing two or
  // more parts (a partly qualified name in SQL).
  bool names_hidden(std::string_view text) const;
  // Takes out of every list in `value` the entries that name a hidden asset and keeps the
  // `<entry>_count` beside a list equal to its length. True when a part outside any list names
  // one: the value as a whole is about a hidden asset.
  bool prune(Json& value) const;

 private:
  bool chain_is_hidden(std::string_view chain) const;

  std::vector<std::string> hidden_;  // lower case
};

}  // namespace ostrel::server::api::routers::auth
