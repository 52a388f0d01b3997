/*
 * Converts the enumerated dialect settings to and from text. For identifier strategies and NULL
 * orderings, a constexpr table per enum serves printing, parsing and the list of values, so one
 * row keeps all three in step. Function-name modes are only printed, through a switch.
 */
#include "sqlkit/dialect_settings/strategies.hpp"

#include <array>
#include <utility>

#include "sqlkit/dialect_settings/errors.hpp"

namespace sqlkit {
namespace {

// Row order is the order normalization_strategy_values() returns. A new enumerator needs a row and
// a larger array size; without the row it prints as empty text and its name is rejected by the
// parser.
constexpr std::array<std::pair<NormalizationStrategy, std::string_view>, 5> kStrategyNames{{
    {NormalizationStrategy::LOWERCASE, "LOWERCASE"},
    {NormalizationStrategy::UPPERCASE, "UPPERCASE"},
    {NormalizationStrategy::CASE_SENSITIVE, "CASE_SENSITIVE"},
    {NormalizationStrategy::CASE_INSENSITIVE, "CASE_INSENSITIVE"},
    {NormalizationStrategy::CASE_INSENSITIVE_UPPERCASE, "CASE_INSENSITIVE_UPPERCASE"},
}};

constexpr std::array<std::pair<NullOrdering, std::string_view>, 3> kNullOrderingNames{{
    {NullOrdering::NULLS_ARE_SMALL, "nulls_are_small"},
    {NullOrdering::NULLS_ARE_LARGE, "nulls_are_large"},
    {NullOrdering::NULLS_ARE_LAST, "nulls_are_last"},
}};

}  // namespace

std::string_view to_string(NormalizationStrategy strategy) {
  for (const auto& [value, name] : kStrategyNames) {
    if (value == strategy) return name;
  }
  // Reached only for a value without a row, such as an integer cast to the enum.
  return {};
}

// The match is exact: "LOWERCASE" is found, "lowercase" throws, so a caller that accepts any case
// must upper-case the text first.
NormalizationStrategy normalization_strategy_from_string(std::string_view text) {
  for (const auto& [value, name] : kStrategyNames) {
    if (name == text) return value;
  }
  throw ValueError("'" + std::string(text) + "' is not a valid NormalizationStrategy");
}

std::string repr(NormalizationStrategy strategy) {
  return "NormalizationStrategy." + std::string(to_string(strategy));
}

const std::vector<NormalizationStrategy>& normalization_strategy_values() {
  // Built on the first call and shared afterwards; initialization of a local static is
  // thread-safe.
  static const std::vector<NormalizationStrategy> values = [] {
    std::vector<NormalizationStrategy> out;
    for (const auto& entry : kStrategyNames) out.push_back(entry.first);
    return out;
  }();
  return values;
}

std::string_view to_string(NullOrdering ordering) {
  for (const auto& [value, name] : kNullOrderingNames) {
    if (value == ordering) return name;
  }
  return {};
}

// These names are lower-case, unlike the strategies': "nulls_are_last" parses and "NULLS_ARE_LAST"
// throws.
NullOrdering null_ordering_from_string(std::string_view text) {
  for (const auto& [value, name] : kNullOrderingNames) {
    if (name == text) return value;
  }
  throw ValueError("'" + std::string(text) + "' is not a valid NULL ordering");
}

const std::vector<NullOrdering>& null_ordering_values() {
  static const std::vector<NullOrdering> values = [] {
    std::vector<NullOrdering> out;
    for (const auto& entry : kNullOrderingNames) out.push_back(entry.first);
    return out;
  }();
  return values;
}

std::string_view to_string(NormalizeFunctions mode) {
  switch (mode) {
    case NormalizeFunctions::UPPER:
      return "upper";
    case NormalizeFunctions::LOWER:
      return "lower";
    case NormalizeFunctions::NONE:
      return "none";
  }
  return {};
}

}  // namespace sqlkit
