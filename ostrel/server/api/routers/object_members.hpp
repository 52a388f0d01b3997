#pragma once
// Objects with too many members, found before a JSON body is decoded: the decoded records keep
// their members in order and look each new key up among the earlier ones, so decoding an object
// costs time that grows with the square of its members. The scan costs time linear in the text.
#include <cstddef>
#include <optional>
#include <string_view>

#include "ostrel/server/api/schemas/analysis.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::server::api::routers {

// Members an object of a request body may have: the analysis's inline schemas are the largest.
inline constexpr std::size_t MAX_OBJECT_MEMBERS = schemas::AnalyzeRequest::MAX_TABLE_SCHEMAS;

struct OversizedObject {
  FieldLocation location;  // from the top of the body
  std::size_t members = 0;
};

// The first object of `text` with more than `limit` members, counted to its end; none when
// every object keeps within it or the text is no JSON (left to the parser).
std::optional<OversizedObject> first_object_over(std::string_view text, std::size_t limit);

}  // namespace ostrel::server::api::routers
