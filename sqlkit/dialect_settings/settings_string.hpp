#pragma once
// Dialect settings strings: "mysql, normalization_strategy = lowercase" names a dialect and
// per-instance settings, as sqlglot's Dialect.get_or_raise reads them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlkit/dialect_settings/settings.hpp"

namespace sqlkit {

struct DialectSpec {
  std::string name;      // the dialect key, white space stripped
  std::string raw_name;  // the text before the first comma, as written (for messages)
  // Setting key (stripped) -> value, in first-given order; a repeated key keeps the last value.
  std::vector<std::pair<std::string, SettingValue>> settings;
};

DialectSpec parse_dialect_spec(std::string_view text);

// Applies the given settings over a class's settings: "version" (dotted, missing parts zero),
// "normalization_strategy" (any case), and the other keys of `supported_settings` into
// `options`. Throws ValueError with sqlglot's message for a bad version, an unknown strategy
// or an unsupported key (with its close-match suggestion).
void apply_instance_settings(DialectSettings& settings,
                             const std::vector<std::pair<std::string, SettingValue>>& given);

}  // namespace sqlkit
