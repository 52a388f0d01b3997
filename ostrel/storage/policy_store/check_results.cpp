// Quality check results and the matching of policies to an asset.
#include <algorithm>
#include <array>

#include "ostrel/storage/policy_store/policy_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// The rowid settles ties between results with the same checked_at, putting the later insert first.
// Both the latest result and the history rely on this order.
constexpr const char* BY_ASSET_NEWEST_FIRST =
    "SELECT * FROM quality_check_results WHERE asset_fqn = ? "
    "ORDER BY checked_at DESC, rowid DESC";

// Tests only that the key is there; a key holding null passes. The returned reference points into
// the caller's object and is valid only as long as that object is.
const Json& required(const Json& result, const char* key) {
  const auto found = result.find(key);
  if (found == result.end()) throw MissingKey(std::string("'") + key + "'");
  return *found;
}

// The type is tested first because get_ref throws when the value is not a string.
bool non_empty_text(const Json& value) {
  return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// A truthy JSON value, as Python tests one in a condition.
bool truthy(const Json& value) {
  // Decides whether a policy's target counts as set. Null, false, zero, empty text and empty lists
  // or objects do not, so a policy storing any of these places no limit.
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer() || value.is_number_unsigned())
    return value.get<std::int64_t>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return !value.empty();
  return true;
}

}  // namespace

Json check_row_to_dict(const SQLite::Statement& row) {
  Json record = row_to_object(row);
  // The column holds JSON as text; decoding it here gives callers a nested value and not a string
  // they would have to parse again.
  record["details"] = decode_json_column(record["details"], "{}");
  return record;
}

// The shape and the two required keys are checked before the database is opened, so a rejected
// result leaves no row behind.
std::optional<Json> PolicyStore::save_check_result(const Json& result) {
  if (!result.is_object()) throw WrongType("a check result must be an object");
  const Json& policy_id = required(result, "policy_id");
  const Json& asset_fqn = required(result, "asset_fqn");
  const Json null_value = nullptr;
  // The order must match the column list of the INSERT below, since values are bound by position.
  // Missing measures become null, a missing score 0 and a missing status "pass", while details are
  // turned into text.
  const std::array<Json, 12> row = {
      uuid4(),
      policy_id,
      asset_fqn,
      value_or(result, "score", 0),
      value_or(result, "completeness", null_value),
      value_or(result, "freshness_hours", null_value),
      value_or(result, "uniqueness", null_value),
      value_or(result, "accuracy", null_value),
      value_or(result, "validity", null_value),
      json_dumps(value_or(result, "details", Json::object())),
      value_or(result, "status", "pass"),
      now_text(),
  };
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(
        db,
        "INSERT INTO quality_check_results (id, policy_id, asset_fqn, score, completeness, "
        "freshness_hours, uniqueness, accuracy, validity, details, status, checked_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int index = 1;
    for (const Json& value : row) bind_json(insert, index++, value);
    insert.exec();
  });
  // The row is already committed at this point. An empty result here means that the asset name is
  // not text and cannot be looked up, not that the save failed.
  if (!asset_fqn.is_string()) return std::nullopt;
  // Looks up by asset and not by the new id, counting on the newest-first order to return the row
  // just written.
  return get_latest_check_result(asset_fqn.get_ref<const std::string&>());
}

std::optional<Json> PolicyStore::get_latest_check_result(std::string_view asset_fqn) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, std::string(BY_ASSET_NEWEST_FIRST) + " LIMIT 1");
  select.bind(1, std::string(asset_fqn));
  if (!select.executeStep()) return std::nullopt;
  return check_row_to_dict(select);
}

// Newest first, like the single lookup above. A negative limit returns the full history, and an
// asset without checks gives an empty list.
std::vector<Json> PolicyStore::get_check_history(std::string_view asset_fqn,
                                                 std::int64_t limit) const {
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, std::string(BY_ASSET_NEWEST_FIRST) + " LIMIT ?");
  select.bind(1, std::string(asset_fqn));
  select.bind(2, limit);
  std::vector<Json> history;
  while (select.executeStep()) history.push_back(check_row_to_dict(select));
  return history;
}

// The policy must pass four tests in turn: type, domain, name prefix and tags. The last three are
// skipped when their target is not set, but the type is not: a policy without a target_type
// matches nothing.
bool policy_matches(const Json& policy, std::string_view asset_fqn, std::string_view asset_type,
                    std::string_view domain, const std::vector<std::string>& tags) {
  const Json target_type = value_or(policy, "target_type", nullptr);
  // "all" accepts any asset type; otherwise the text must be equal, including case.
  if (!(target_type.is_string() && target_type.get_ref<const std::string&>() == "all")) {
    if (!target_type.is_string() || target_type.get_ref<const std::string&>() != asset_type) {
      return false;
    }
  }
  const Json target_domain = value_or(policy, "target_domain", nullptr);
  if (truthy(target_domain)) {
    if (!target_domain.is_string() || target_domain.get_ref<const std::string&>() != domain) {
      return false;
    }
  }
  const Json prefix = value_or(policy, "target_fqn_prefix", nullptr);
  if (truthy(prefix)) {
    // This is a plain text prefix with no regard for name parts: "db.sales" matches
    // "db.sales.orders" and "db.sales_old" alike.
    if (!non_empty_text(prefix) || !asset_fqn.starts_with(prefix.get_ref<const std::string&>())) {
      return false;
    }
  }
  const Json target_tags = value_or(policy, "target_tags", nullptr);
  if (truthy(target_tags)) {
    // Only text members of a list can equal a tag; any other stored shape admits nothing.
    if (!target_tags.is_array()) return false;
    // One tag in common is enough: a policy for ["gold", "raw"] accepts an asset tagged only
    // "raw". An asset without tags fails any policy that lists some.
    const bool shared = std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) {
      return std::any_of(target_tags.begin(), target_tags.end(), [&](const Json& wanted) {
        return wanted.is_string() && wanted.get_ref<const std::string&>() == tag;
      });
    });
    if (!shared) return false;
  }
  return true;
}

std::vector<Json> PolicyStore::find_policies_for_asset(std::string_view asset_fqn,
                                                       const AssetFacts& facts) const {
  // Absent tags are treated as an empty list, so such an asset can match only policies that set no
  // tags.
  const std::vector<std::string> tags = facts.tags.value_or(std::vector<std::string>{});
  std::vector<Json> matching;
  // Asks only for active policies, and the matches keep the order in which list_policies returns
  // them.
  for (Json& policy : list_policies({.status = "active"})) {
    if (policy_matches(policy, asset_fqn, facts.asset_type, facts.domain, tags)) {
      // Moving is fine because the list is a temporary of this loop and the policy is not used
      // again after the match.
      matching.push_back(std::move(policy));
    }
  }
  return matching;
}

}  // namespace ostrel::storage
