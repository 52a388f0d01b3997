#pragma once
// The built-in classes' names by id, known when compiling: for the tables that are data rather
// than work at start-up.
#include <iterator>
#include <string_view>

#include "sqlkit/tree/node_class.hpp"

namespace sqlkit::detail {

inline constexpr std::string_view kBuiltinClassNames[] = {
#define SQLKIT_NODE(ident, name) name,
#define SQLKIT_BASE(ident)
#define SQLKIT_ARG(key, required)
#define SQLKIT_SQL_NAME(name)
#define SQLKIT_FLAG(flag)
#define SQLKIT_END(ident)
#define SQLKIT_MODULE(module)
#include "sqlkit/nodes/all.def"
#include "sqlkit/tree/undef_node_macros.inc"
};
static_assert(std::size(kBuiltinClassNames) == kBuiltinClassCount);

}  // namespace sqlkit::detail
