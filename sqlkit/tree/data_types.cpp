/*
 * Expands one .def list several times, with different macros, into flat constant tables, and
 * answers lookups by linear scan over them. The spans handed out point into those tables and stay
 * valid for the whole run. Names are compared exactly, so "INT" is not found as "int".
 */
#include "sqlkit/tree/data_types.hpp"

#include <algorithm>
#include <array>

namespace sqlkit {
namespace {

constexpr std::string_view kNames[] = {
#define SQLKIT_DATA_TYPE(ident, name) name,
#define SQLKIT_DATA_TYPE_SET(set, name)
#include "sqlkit/nodes/data_type_names.def"
#undef SQLKIT_DATA_TYPE
#undef SQLKIT_DATA_TYPE_SET
};

struct SetMember {
  DataTypeSet set;
  std::string_view name;
};

// Has the same rows in the same order as kSetNames, so an index found here is valid there.
constexpr SetMember kSetMembers[] = {
#define SQLKIT_DATA_TYPE(ident, name)
#define SQLKIT_DATA_TYPE_SET(set, name) {DataTypeSet::set, name},
#include "sqlkit/nodes/data_type_names.def"
#undef SQLKIT_DATA_TYPE
#undef SQLKIT_DATA_TYPE_SET
};

// The .def lists each set's members together, so a set is a slice of one flat array.
constexpr std::string_view kSetNames[] = {
#define SQLKIT_DATA_TYPE(ident, name)
#define SQLKIT_DATA_TYPE_SET(set, name) name,
#include "sqlkit/nodes/data_type_names.def"
#undef SQLKIT_DATA_TYPE
#undef SQLKIT_DATA_TYPE_SET
};

}  // namespace

std::span<const std::string_view> data_type_names() { return kNames; }

bool is_data_type_name(std::string_view name) {
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Takes the first run of rows with this set: rows 3 to 5 give begin 3, end 6 and three names. Rows
// of the set after a gap would be missed. A set without rows gives an empty span.
std::span<const std::string_view> data_type_set(DataTypeSet set) {
  size_t begin = 0;
  while (begin < std::size(kSetMembers) && kSetMembers[begin].set != set) ++begin;
  size_t end = begin;
  while (end < std::size(kSetMembers) && kSetMembers[end].set == set) ++end;
  return std::span<const std::string_view>(kSetNames + begin, end - begin);
}

bool in_data_type_set(DataTypeSet set, std::string_view name) {
  auto members = data_type_set(set);
  return std::find(members.begin(), members.end(), name) != members.end();
}

}  // namespace sqlkit
