/*
 * Formats a time as ISO text and swaps a trailing "+00:00" for "Z"; text with another ending is
 * returned unchanged.
 */
#include "ostrel/lineage/exporters/record_fields.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::exporters::detail {

std::string graph_timestamp(timeutil::TimePoint t) {
  std::string text = timeutil::isoformat(t);
  constexpr std::string_view UTC_OFFSET = "+00:00";
  if (text::ends_with(text, UTC_OFFSET)) {
    text.replace(text.size() - UTC_OFFSET.size(), UTC_OFFSET.size(), "Z");
  }
  return text;
}

}  // namespace ostrel::lineage::exporters::detail
