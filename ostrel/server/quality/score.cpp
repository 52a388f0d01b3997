// Turning the measured dimensions into a score and a status, with the rule values Python's
// arithmetic would refuse refused with its words.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ostrel/server/quality/checker.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::server::quality {
namespace {

// Both JSON integer kinds answer "int", because Python has one integer type. Objects reach the
// default branch.
const char* py_type(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "NoneType";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "int";
    case Json::value_t::number_float:
      return "float";
    case Json::value_t::string:
      return "str";
    case Json::value_t::array:
      return "list";
    default:
      return "dict";
  }
}

// A number as Python sees it: booleans are 0 and 1.
std::optional<double> number(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  return std::nullopt;
}

// Hands the number back and leaves the comparison to the caller; `op` and `other_type` only fill
// the message. A weight of "25" throws "'>' not supported between instances of 'str' and 'int'".
double compared(const Json& value, const char* op, const char* other_type) {
  const std::optional<double> n = number(value);
  if (!n) {
    throw WrongType(std::string("'") + op + "' not supported between instances of '" +
                    py_type(value) + "' and '" + other_type + "'");
  }
  return *n;
}

const Json& default_weights() {
  static const Json weights = {{"completeness", 25},
                               {"freshness", 25},
                               {"uniqueness", 20},
                               {"accuracy", 15},
                               {"validity", 15}};
  return weights;
}

}  // namespace

// A weighted mean over the measured dimensions: one without a value leaves both sums, so it
// neither lowers nor raises the score. With default weights, completeness 80 and uniqueness 100
// alone give (80*25 + 100*20) / 45 = 88.9, returned as 88.
int score_of(const Json& result, const Json& rules) {
  // Weights in the rules replace the default table as a whole, so a dimension they leave out
  // weighs 0. The const operator[] must not meet a missing key, hence contains first.
  const Json& weights = rules.contains("score_weight") ? rules["score_weight"] : default_weights();
  if (!weights.is_object()) {
    throw WrongType(std::string("'") + py_type(weights) + "' object has no attribute 'get'");
  }
  static constexpr std::array<std::pair<const char*, const char*>, 5> DIMENSIONS = {{
      {"completeness", "completeness"},
      {"freshness", "freshness_hours"},
      {"uniqueness", "uniqueness"},
      {"accuracy", "accuracy"},
      {"validity", "validity"},
  }};
  double weighted_sum = 0.0;
  double total_weight = 0.0;
  for (const auto& [dimension, key] : DIMENSIONS) {
    // Checked before the measurement is looked at, so a weight of the wrong type throws even for a
    // dimension that was not measured.
    const double w = compared(weights.value(dimension, Json(0)), ">", "int");
    static const Json unmeasured = nullptr;
    const Json& value = result.contains(key) ? result[key] : unmeasured;
    // Zero and negative weights both drop the dimension.
    if (!(w > 0) || value.is_null()) continue;
    double dimension_score = value.get<double>();
    // Freshness is measured in hours, where less is better, so it is turned into a percentage
    // first: 6 hours against a limit of 24 gives 75. The other dimensions enter as they are.
    if (std::string_view(dimension) == "freshness") {
      const Json& limit_rule = rules.at("freshness_hours");
      const std::optional<double> limit = number(limit_rule);
      if (!limit) {
        throw WrongType(std::string("unsupported operand type(s) for /: 'float' and '") +
                        py_type(limit_rule) + "'");
      }
      if (*limit == 0.0) throw InvalidValue("float division by zero");
      // Hours past the limit score 0, a stamp in the future no more than perfectly fresh.
      dimension_score = std::clamp(100.0 - dimension_score / *limit * 100.0, 0.0, 100.0);
    }
    weighted_sum += dimension_score * w;
    total_weight += w;
  }
  // With nothing measured or weighted there is no mean to take, and the division below would be by
  // zero.
  if (!(total_weight > 0)) return 0;
  return static_cast<int>(std::trunc(weighted_sum / total_weight));
}

std::string status_of(int score, const Json& rules) {
  static const Json default_threshold = 70;
  const Json& rule =
      rules.contains("score_threshold") ? rules["score_threshold"] : default_threshold;
  // `compared` is not used here because its message puts the rule's type first, while in this
  // comparison the score's 'int' is the left operand.
  const std::optional<double> found = number(rule);
  if (!found) {
    throw WrongType(std::string("'>=' not supported between instances of 'int' and '") +
                    py_type(rule) + "'");
  }
  const double threshold = *found;
  if (score >= threshold) return "pass";
  // The warning band reaches down to 70 percent of the threshold: with 70, scores 49 to 69 warn
  // and 48 fails.
  if (score >= threshold * 0.7) return "warn";
  return "fail";
}

}  // namespace ostrel::server::quality
