#pragma once
// What a caller may read of the catalogue. Every asset is readable but one that a deny row of
// the caller refuses to it (asset:read) and that it does not own; what is named under a hidden
// asset (a table's columns, a database's tables) and a view that reads one are hidden with it. The
// asset route and every reply that shows or counts assets ask this one rule.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::auth {

inline constexpr const char* READ_REFUSED = "You do not have permission to read this asset";
// What a caller is told of an asset it may not read, as of one that does not exist.
inline constexpr const char* ASSET_NOT_FOUND = "Asset not found";

class AssetReadRule {
 public:
  AssetReadRule(const storage::AssetStore& store, const server::auth::models::UserInDB& user);

  bool hides_nothing() const { return hidden_.empty(); }
  bool may_read(std::string_view fqn) const;
  // A list shows the asset: the caller may read it and its record names no hidden asset (a view
  // whose definition reads one is hidden with it). Counts of assets count by this.
  bool may_list(const catalog::DataAsset& asset) const;
  // Some dotted name in the text, in any case and with or without SQL's quotes, is a hidden
  // asset, lies under one, is one's trailing two or more parts (a partly qualified name) or
  // qualifies a further part by its bare name (a column of it); in a value that reads like SQL
  // or is a name alone, its bare name alone names it too.
  enum class TextKind { value, key };
  bool names_hidden(std::string_view text, TextKind kind = TextKind::value) const;
  // Takes out of every list in `value` the entries that name a hidden asset and keeps the
  // `<entry>_count` beside a list equal to its length. True when a part outside any list names
  // one: the value as a whole is about a hidden asset.
  bool prune(Json& value) const;

 private:
  enum class NameContext { sql, other };
  void hide(std::string_view fqn, bool bare_name_counts);
  struct Outlines;
  static std::shared_ptr<const Outlines> outlines_of(const storage::AssetStore& store);
  void hide_what_lies_under_or_reads_a_hidden_asset(const Outlines& outlines);
  bool name_is_hidden(const std::vector<std::string>& name, NameContext context) const;

  std::vector<std::string> hidden_;  // lower case
  struct HiddenName {
    std::vector<std::string> parts;
    bool bare_name_counts = true;
  };
  std::vector<HiddenName> hidden_names_;
};

}  // namespace ostrel::server::api::routers::auth
