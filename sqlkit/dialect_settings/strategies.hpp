#pragma once
// The enumerated dialect settings: identifier normalization, NULL ordering and function-name
// normalization, each with its value text, a parser of that text and its repr.
#include <string>
#include <string_view>
#include <vector>

namespace sqlkit {

// How unquoted (or, for the case-insensitive variants, all) identifiers are resolved.
enum class NormalizationStrategy {
  LOWERCASE,                   // unquoted identifiers are lower-cased
  UPPERCASE,                   // unquoted identifiers are upper-cased
  CASE_SENSITIVE,              // always case-sensitive, quoted or not
  CASE_INSENSITIVE,            // always case-insensitive (lower-cased), quoted or not
  CASE_INSENSITIVE_UPPERCASE,  // always case-insensitive (upper-cased), quoted or not
};

std::string_view to_string(NormalizationStrategy strategy);  // "LOWERCASE", ...
// Throws ValueError "'X' is not a valid NormalizationStrategy" for any other text.
NormalizationStrategy normalization_strategy_from_string(std::string_view text);
std::string repr(NormalizationStrategy strategy);  // "NormalizationStrategy.LOWERCASE"
const std::vector<NormalizationStrategy>& normalization_strategy_values();

// Where NULLs sort when an ORDER BY does not say.
enum class NullOrdering { NULLS_ARE_SMALL, NULLS_ARE_LARGE, NULLS_ARE_LAST };

std::string_view to_string(NullOrdering ordering);  // "nulls_are_small", ...
// Throws ValueError for any other text.
NullOrdering null_ordering_from_string(std::string_view text);
const std::vector<NullOrdering>& null_ordering_values();

// How generated function names are cased: "upper" (or true), "lower", or left as written (false).
enum class NormalizeFunctions { UPPER, LOWER, NONE };

std::string_view to_string(NormalizeFunctions mode);  // "upper", "lower", "none"

}  // namespace sqlkit
