/*
 * Splits a dialect string into a name and settings, and applies such settings to one dialect
 * instance. parse_dialect_spec only separates and types the values; it does not check whether a
 * key is known. apply_instance_settings gives meaning to the version and the normalization
 * strategy, checks the other keys against the supported ones and stores them as options. Malformed
 * numbers are reported as ValueError with Python's wording.
 */
#include "sqlkit/dialect_settings/settings_string.hpp"

#include <cctype>
#include <charconv>
#include <limits>

#include "sqlkit/dialect_settings/close_match.hpp"
#include "sqlkit/dialect_settings/errors.hpp"

namespace sqlkit {
namespace {

// The cast is required because isspace is undefined for negative char values, which UTF-8 bytes
// can be.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string strip(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Returns at least one part, so callers may use front() even for empty text. Empty pieces are
// kept: a,,b gives a, an empty part and b. The parts are views into the input, which must outlive
// them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The index runs one past the last character so that the final piece is added without a
  // separator after it.
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string ascii_lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ascii_upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

SettingValue to_bool(std::string value) {
  std::string lower = ascii_lower(value);
  if (lower == "true" || lower == "1") return true;
  if (lower == "false" || lower == "0") return false;
  // Other text is returned with its original case; the lower-cased copy serves only the
  // comparison.
  return value;
}

// Python's str() of a setting value.
std::string python_str(const SettingValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return "None";
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  return std::get<std::string>(value);
}

// Python's int(text): surrounding white space, a sign, digits with single underscores between.
std::int64_t python_int(std::string_view text) {
  std::string digits;
  std::string body = strip(text);
  std::string_view rest = body;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  bool valid = !rest.empty();
  for (std::size_t i = 0; valid && i < rest.size(); ++i) {
    char c = rest[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits.push_back(c);
    } else {
      // An underscore counts only between two digits, and it is not copied: 1_000 is read as 1000,
      // while _1, 1_ and 1__0 are rejected.
      valid = c == '_' && i > 0 && i + 1 < rest.size() &&
              std::isdigit(static_cast<unsigned char>(rest[i - 1])) &&
              std::isdigit(static_cast<unsigned char>(rest[i + 1]));
    }
  }
  std::int64_t value = 0;
  if (valid) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 64 bits makes from_chars report an error, so it raises the same
    // ValueError as text that is not a number.
    valid = error == std::errc() && end == digits.data() + digits.size();
  }
  if (!valid) {
    throw ValueError("invalid literal for int() with base 10: '" + std::string(text) + "'");
  }
  // The digits were parsed without a sign, so value is not negative and negating it cannot
  // overflow.
  return negative ? -value : value;
}

std::array<std::int64_t, 3> parse_version(const SettingValue& value) {
  std::string text = python_str(value);
  std::vector<std::string_view> parts = split(text, '.');
  std::array<std::int64_t, 3> version = {0, 0, 0};
  // Missing parts stay zero and parts after the third are not read: 1.2 becomes 1, 2, 0. The text
  // is a local variable, so it outlives the views taken from it.
  for (std::size_t i = 0; i < 3 && i < parts.size(); ++i) version[i] = python_int(parts[i]);
  return version;
}

}  // namespace

DialectSpec parse_dialect_spec(std::string_view text) {
  std::vector<std::string_view> parts = split(text, ',');
  DialectSpec spec;
  spec.raw_name = std::string(parts.front());
  spec.name = strip(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Splitting at every equals sign lets the number of parts choose the case: flag is true, a=b
    // is the text b, a= is empty text, and a=b=c keeps the monostate.
    std::vector<std::string_view> pair = split(parts[i], '=');
    std::string key = strip(pair.front());
    SettingValue value = std::monostate{};
    if (pair.size() == 1) {
      value = true;  // a bare key switches a setting on
    } else if (pair.size() == 2) {
      value = to_bool(strip(pair[1]));
    }
    bool replaced = false;
    for (auto& [existing, old] : spec.settings) {
      if (existing == key) {
        // A repeated key takes the last value but keeps its first position, so keys in the list
        // are unique.
        old = value;
        replaced = true;
      }
    }
    if (!replaced) spec.settings.emplace_back(std::move(key), std::move(value));
  }
  return spec;
}

void apply_instance_settings(DialectSettings& settings,
                             const std::vector<std::pair<std::string, SettingValue>>& given) {
  // Returns a pointer into the given list, or null if the key is absent, which is different from a
  // key present without a value.
  auto find = [&](std::string_view key) -> const SettingValue* {
    for (const auto& [name, value] : given) {
      if (name == key) return &value;
    }
    return nullptr;
  };
  // sqlglot reads the version first, then the strategy, then checks the remaining keys.
  settings.version = {std::numeric_limits<std::int64_t>::max(), 0, 0};
  if (const SettingValue* version = find("version")) settings.version = parse_version(*version);
  if (const SettingValue* strategy = find("normalization_strategy")) {
    // A bare key or a value such as true arrives as a bool and cannot name a strategy. A monostate
    // matches neither branch and leaves the dialect's strategy as it was.
    if (std::holds_alternative<bool>(*strategy)) {
      throw ValueError("'bool' object has no attribute 'upper'");
    }
    if (const auto* text = std::get_if<std::string>(strategy)) {
      // Upper-casing first lets the strategy be written in any case, such as lowercase for
      // LOWERCASE.
      settings.normalization_strategy = normalization_strategy_from_string(ascii_upper(*text));
    }
  }
  std::map<std::string, SettingValue> options;
  for (const auto& [key, value] : given) {
    // These two were handled above, so they are accepted whether or not supported_settings lists
    // them, and they do not appear in the options.
    if (key == "version" || key == "normalization_strategy") continue;
    if (!settings.supported_settings.contains(key)) {
      std::vector<std::string> supported(settings.supported_settings.begin(),
                                         settings.supported_settings.end());
      suggest_closest_match_and_fail("setting", key, supported);
    }
    options[key] = value;
  }
  // Replaces earlier options instead of adding to them. The map is built separately, so an
  // exception in the loop leaves the old options, though the version and strategy have already
  // been updated.
  settings.options = std::move(options);
}

}  // namespace sqlkit
