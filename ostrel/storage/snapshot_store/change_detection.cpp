// What changed between two asset lists, compared by the text Python's str() gives each value.
#include <algorithm>
#include <set>

#include "ostrel/storage/snapshot_store/snapshot_store.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/pyrepr.hpp"

namespace ostrel::storage {
namespace {

// Lives at namespace scope because value_or_null returns a reference to it.
const Json NULL_VALUE = nullptr;

// An absent key and a null read alike, so adding a key with null is no change. The reference
// points into asset and is valid only while asset lives.
const Json& value_or_null(const Json& asset, const std::string& key) {
  const auto found = asset.find(key);
  return found == asset.end() ? NULL_VALUE : *found;
}

// Only a missing type gives empty text; a null one becomes "None".
std::string type_text(const Json& asset) {
  const auto found = asset.find("type");
  return found == asset.end() ? std::string() : py_str(*found);
}

// Unlike type_text, treats null as missing. The type check comes first because find on a value
// that isn't an object just reports nothing found, and a number would pass as an asset without a
// name.
std::string fqn_of(const Json& asset) {
  if (!asset.is_object()) {
    throw WrongType(std::string("asset must be a dictionary, not ") + asset.type_name());
  }
  const auto found = asset.find("fqn");
  return found == asset.end() || found->is_null() ? std::string() : py_str(*found);
}

}  // namespace

std::vector<FieldChange> SnapshotStore::diff_asset_data(const Json& old_asset,
                                                        const Json& new_asset) {
  std::set<std::string> keys;  // code-unit order, as Python sorts text
  for (const auto& [key, value] : old_asset.items()) keys.insert(key);
  for (const auto& [key, value] : new_asset.items()) keys.insert(key);
  std::vector<FieldChange> changes;
  for (const std::string& key : keys) {
    // These two never count, so an asset that differs only in them is not reported as updated.
    if (key == "version" || key == "updated_at") continue;
    const Json& before = value_or_null(old_asset, key);
    const Json& after = value_or_null(new_asset, key);
    // The type test matters for numbers: 1 and 1.0 compare equal as JSON but differ as text, so
    // they go on to the next test and are reported.
    if (before == after && before.type() == after.type()) continue;
    // The opposite case: the number 1 and the text "1" differ as JSON but read the same, so they
    // are no change.
    if (py_str(before) == py_str(after)) continue;
    changes.push_back({key, before, after});
  }
  return changes;
}

// Lists creations and updates in the order of the current assets, then deletions in the order of
// the previous ones. Unchanged assets get no entry.
ChangeMap SnapshotStore::compute_changes(const AssetsByFqn& prev_assets,
                                         const std::vector<Json>& curr_assets) {
  AssetsByFqn current;
  for (const Json& asset : curr_assets) current.put(fqn_of(asset), asset);
  ChangeMap changes;
  for (const auto& [fqn, asset] : current.entries()) {
    const Json* previous = prev_assets.find(fqn);
    if (previous == nullptr) {
      changes.push_back({fqn, {"create", type_text(asset), {}}});
      continue;
    }
    std::vector<FieldChange> fields = diff_asset_data(*previous, asset);
    if (!fields.empty()) changes.push_back({fqn, {"update", type_text(asset), std::move(fields)}});
  }
  // A deleted asset exists only in the previous list, so its type is taken from there.
  for (const auto& [fqn, asset] : prev_assets.entries()) {
    if (current.find(fqn) == nullptr) changes.push_back({fqn, {"delete", type_text(asset), {}}});
  }
  return changes;
}

}  // namespace ostrel::storage
