#pragma once

// Class-level data of the reference's Properties node: where a property goes in CREATE, and the
// properties known by a name (Properties.NAME_TO_PROPERTY / PROPERTY_TO_NAME).

#include <string_view>

#include "sqlkit/tree/node_class.hpp"

namespace sqlkit {

// Properties.Location
enum class PropertiesLocation {
  POST_CREATE,
  POST_NAME,
  POST_SCHEMA,
  POST_WITH,
  POST_ALIAS,
  POST_EXPRESSION,
  POST_INDEX,
  UNSUPPORTED,
};

// The property class for an upper-case name ("ENGINE" -> EngineProperty); nullptr if none.
const NodeClass* property_class_by_name(std::string_view name);
// The name of a property class ("CHARACTER SET"); empty if it has none.
std::string_view property_name(const NodeClass* cls);

}  // namespace sqlkit
