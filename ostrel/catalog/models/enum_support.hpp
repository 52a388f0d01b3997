#pragma once
// What every catalog enumeration header needs: the lineage enumerations' machinery
// (to_string, repr, values, == against text, <<) made visible in ostrel::catalog.
#include <string_view>

#include "ostrel/lineage/models/enums.hpp"

namespace ostrel::catalog {

using lineage::operator==;
using lineage::operator<<;
using lineage::repr;
using lineage::to_string;
using lineage::values;

}  // namespace ostrel::catalog
