#pragma once
// Whether a text names a time zone.
#include <string_view>

namespace sqlkit {

// `lowered_name` is an IANA time zone name in lower case ("europe/prague", "utc").
bool is_known_timezone(std::string_view lowered_name);

}  // namespace sqlkit
