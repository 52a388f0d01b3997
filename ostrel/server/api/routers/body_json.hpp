#pragma once
// A request body's JSON read in one pass: the nesting bound, the member count of every object,
// the long texts and the decoded value, each member added in constant time, so that no body
// costs more than time linear in its length.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/server/api/schemas/analysis.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers {

// Members an object of a request body may have: the analysis's inline schemas are the largest.
inline constexpr std::size_t MAX_OBJECT_MEMBERS = schemas::AnalyzeRequest::MAX_TABLE_SCHEMAS;

struct BodyBounds {
  std::size_t max_nesting;
  std::size_t max_members = MAX_OBJECT_MEMBERS;
  // Longer texts (values or keys) are found; none: any length.
  std::optional<std::size_t> max_text{};
};

struct OversizedObject {
  FieldLocation location;   // from the top of the body
  std::size_t members = 0;  // counted to its end
};

// What the pass found, in the order a caller refuses it: nesting past the bound, then the
// first object past its members, then text that is no JSON, then a long text.
struct BodyJson {
  bool too_deep = false;
  std::optional<OversizedObject> oversized{};
  bool invalid = false;
  // The member holding the first long text ("a key" for a long key, "body" outside any
  // object).
  std::optional<std::string> long_text_holder{};
  Json value{};
};

BodyJson decode_body_json(std::string_view text, const BodyBounds& bounds);

}  // namespace ostrel::server::api::routers
