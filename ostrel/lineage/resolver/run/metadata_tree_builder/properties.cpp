// What a tree node shows: its type, its order among siblings and its property map.
#include <algorithm>
#include <cmath>

#include "ostrel/lineage/resolver/run/metadata_tree_builder/metadata_tree_builder.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Server passwords never enter the tree in clear.
constexpr const char* kPasswordMask = "********";

// Equal ranks mix on purpose of the later key parts: a SEQUENCE and a MATERIALIZED_VIEW, both 5,
// are ordered by name. A type not listed gets 99 and lands after all the others.
int type_rank(std::string_view type) {
  static const std::unordered_map<std::string_view, int> ranks = {
      {"SERVER", 0},    {"DATABASE", 1}, {"SCHEMA", 2},
      {"TABLE", 3},     {"VIEW", 4},     {"MATERIALIZED_VIEW", 5},
      {"SEQUENCE", 5},  {"FUNCTION", 6}, {"PROCEDURE", 7},
      {"EVENT", 8},     {"COLUMN", 10},  {"PARAMETER", 10},
      {"VARIABLE", 11}, {"RECORD", 11},  {"FIELD", 12},
      {"TRIGGER", 13},  {"INDEX", 13}};
  auto found = ranks.find(type);
  return found == ranks.end() ? 99 : found->second;
}

// Reads an ordinal from whatever JSON type it arrives in. Anything that is not a usable number
// counts as 0, so sorting goes on instead of throwing.
std::int64_t ordinal_of(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    double number = value.get<double>();
    // Converting a NaN, an infinity or a value beyond 64 bits to an integer is undefined in C++,
    // hence the check before the cast; 9e18 lies just below the limit of about 9.22e18.
    if (!std::isfinite(number) || std::fabs(number) > 9e18) return 0;
    return static_cast<std::int64_t>(std::trunc(number));
  }
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (!value.is_string()) return 0;
  std::string digits = text::strip(value.get<std::string>());
  if (digits.empty()) return 0;
  std::size_t start = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
  // A sign alone has no digits and counts as 0. At most 18 digits are let through, which always
  // fit in 64 bits, so stoll below cannot throw for range.
  if (start == digits.size() || digits.size() - start > 18) return 0;
  // Digits only: the string "1.9" gives 0, whereas the number 1.9 gives 1.
  for (std::size_t i = start; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
  }
  return std::stoll(digits);
}

void put_if_non_empty(Json& dst, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) dst[key] = *value;
}

// Tests presence alone, so false, 0 and an empty string are written too; use put_if_non_empty
// where an empty text should leave no key.
template <class T>
void put_if_present(Json& dst, const char* key, const std::optional<T>& value) {
  if (value) dst[key] = *value;
}

// The order of `keys` is the order in which new properties appear in the output, whatever their
// order in the metadata.
void pick_all(const Json& metadata, Json& dst, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) copy_json_field(&metadata, dst, key);
}

}  // namespace

// Temporary tables share the type, and through it the sort rank, of ordinary ones.
std::string asset_type(NodeType type) {
  switch (type) {
    case NodeType::TEMP_TABLE:
      return "TABLE";
    default:
      return std::string(to_string(type));  // the value texts are upper case already
  }
}

// A column "ID" with ordinal 2 gives (10, 2, "id"). Without an ordinal it counts as 0 and sorts
// before column 1; parameters share rank 10 and go by name among themselves.
std::tuple<int, std::int64_t, std::string> sort_key(const MetadataTreeNode& node) {
  std::int64_t ordinal = 0;
  if (node.type == "COLUMN" && node.properties.is_object()) {
    auto found = node.properties.find("ordinal");
    if (found != node.properties.end()) ordinal = ordinal_of(*found);
  }
  return {type_rank(node.type), ordinal, text::lower(node.name)};
}

// When there is nothing to copy, dst is left as it was, including a value already under that key.
void copy_json_field(const Json* src, Json& dst, std::string_view key) {
  if (src == nullptr || !src->is_object() || src->empty()) return;
  auto found = src->find(std::string(key));
  if (found == src->end() || found->is_null()) return;
  dst[std::string(key)] = *found;
}

// The result is an object even when `src` is not, so callers can look up and set keys without
// checking.
Json copy_props(const Json& src, const std::set<std::string>& exclude) {
  Json copied = Json::object();
  if (!src.is_object()) return copied;
  for (const auto& [key, value] : src.items()) {
    if (!exclude.contains(key) && !value.is_null()) copied[key] = value;
  }
  return copied;
}

Json server_properties(const Json& server_def) {
  Json properties = copy_props(server_def, {"name"});
  // copy_props has brought the password over in clear, so it must be replaced before the map is
  // returned. A null password was dropped by the copy and gets no mask; an empty one is masked
  // like any other.
  if (properties.contains("password")) properties["password"] = kPasswordMask;
  return properties;
}

// Keys appear in the order they are put, comment first. Types without a case of their own end up
// with the comment at most.
Json build_properties(const LineageNode* obj_node) {
  Json properties = Json::object();
  if (obj_node == nullptr) return properties;
  const LineageNode& node = *obj_node;
  put_if_non_empty(properties, "comment", node.description);
  switch (node.type) {
    case NodeType::TABLE:
      pick_all(node.metadata, properties,
               {"renamed_to", "status", "engine", "auto_increment", "character_set", "collation",
                "row_format"});
      properties["table_type"] = "BASE TABLE";
      break;
    case NodeType::MATERIALIZED_VIEW:
      copy_json_field(&node.metadata.json(), properties, "refresh_mode");
      break;
    case NodeType::COLUMN:
      put_if_non_empty(properties, "data_type", node.data_type);
      put_if_present(properties, "is_nullable", node.is_nullable);
      put_if_present(properties, "is_primary_key", node.is_primary_key);
      put_if_present(properties, "is_foreign_key", node.is_foreign_key);
      put_if_present(properties, "default_value", node.default_value.view());
      put_if_present(properties, "ordinal", node.ordinal);
      break;
    case NodeType::PARAMETER:
    case NodeType::VARIABLE:
    case NodeType::FIELD:
      put_if_non_empty(properties, "data_type", node.data_type);
      put_if_non_empty(properties, "direction", node.direction);
      break;
    case NodeType::PROCEDURE:
    case NodeType::FUNCTION:
      properties["routine_type"] = std::string(to_string(node.type));
      pick_all(node.metadata, properties,
               {"language", "is_deterministic", "sql_data_access", "definition"});
      // Both kinds of routine share the keys above; these two are for functions alone.
      if (node.type == NodeType::FUNCTION) {
        pick_all(node.metadata, properties, {"return_type", "is_aggregate"});
      }
      break;
    case NodeType::EVENT:
      pick_all(node.metadata, properties, {"schedule", "renamed_from"});
      break;
    default:
      break;
  }
  return properties;
}

// With a single level the schema name wins and the database name stands in when it is empty:
// database shop and schema sales give ("sales", "") for a database-only dialect and ("", "sales")
// for a schema-only one. With both levels the names pass through unchanged and may be empty.
std::pair<std::string, std::string> effective_db_schema(const LineageNode& node, bool has_db,
                                                        bool has_schema) {
  const std::string& database = node.database;
  const std::string& schema = node.schema_name;
  if (has_db && has_schema) return {database, schema};
  if (has_db) return {schema.empty() ? database : schema, ""};
  if (has_schema) return {"", schema.empty() ? database : schema};
  return {"", ""};
}

void sort_tree(std::vector<MetadataTreeNode>& nodes) {
  for (MetadataTreeNode& node : nodes) {
    if (!node.children.empty()) sort_tree(node.children);
  }
  // Each key is computed once and paired with its node's position, so comparing does not
  // lower-case names again and the nodes themselves move only once.
  std::vector<std::pair<std::tuple<int, std::int64_t, std::string>, std::size_t>> keys;
  keys.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) keys.emplace_back(sort_key(nodes[i]), i);
  // Positions are left out of the comparison; nodes with equal keys keep their order through the
  // stable sort.
  auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Siblings mostly come in order already: the stable sort would keep them where they are.
  if (std::is_sorted(keys.begin(), keys.end(), by_key)) return;
  std::stable_sort(keys.begin(), keys.end(), by_key);
  std::vector<MetadataTreeNode> sorted;
  sorted.reserve(nodes.size());
  // Every position occurs once in `keys`, so no node is moved from twice, and each takes its
  // already sorted children along.
  for (const auto& [unused, position] : keys) sorted.push_back(std::move(nodes[position]));
  nodes = std::move(sorted);
}

}  // namespace ostrel::lineage::resolver
