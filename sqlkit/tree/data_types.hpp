#pragma once

// DataType.Type: the members are kept as texts in DataType's "this" argument ("INT"), so they are
// listed here as data, with the reference's named sets of them (DataType.TEXT_TYPES, ...).

#include <span>
#include <string_view>

namespace sqlkit {

// `dtype::INT`; NULL is spelled `dtype::NULL_`.
namespace dtype {
#define SQLKIT_DATA_TYPE(ident, name) inline constexpr std::string_view ident = name;
#define SQLKIT_DATA_TYPE_SET(set, name)
#include "sqlkit/nodes/data_type_names.def"
#undef SQLKIT_DATA_TYPE
#undef SQLKIT_DATA_TYPE_SET
}  // namespace dtype

enum class DataTypeSet {
  STRUCT_TYPES,
  ARRAY_TYPES,
  NESTED_TYPES,
  TEXT_TYPES,
  SIGNED_INTEGER_TYPES,
  UNSIGNED_INTEGER_TYPES,
  INTEGER_TYPES,
  FLOAT_TYPES,
  REAL_TYPES,
  NUMERIC_TYPES,
  TEMPORAL_TYPES,
};

// Every member name in declaration order.
std::span<const std::string_view> data_type_names();
bool is_data_type_name(std::string_view name);
// The members of a set, in declaration order.
std::span<const std::string_view> data_type_set(DataTypeSet set);
bool in_data_type_set(DataTypeSet set, std::string_view name);

}  // namespace sqlkit
