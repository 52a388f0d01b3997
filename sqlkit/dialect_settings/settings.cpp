/*
 * Supplies the starting settings of a dialect and completes them once they have been edited.
 * base_settings fills the date part aliases on top of the member defaults. derive_settings then
 * reads the tokenizer's tables and the edited mappings to compute inverse mappings, delimiters,
 * escape handling and interval units. It has to run after the edits, since later changes to a
 * mapping would not reach the values computed from it.
 */
#include "sqlkit/dialect_settings/settings.hpp"

#include <utility>

#include "sqlkit/tokens/tokenizer.hpp"

namespace sqlkit {

// Built once on first use and shared by reference. derive_settings copies it before merging, so
// one dialect's sequences do not reach another.
const TextMap& common_unescaped_sequences() {
  static const TextMap sequences = {
      {"\\a", "\a"}, {"\\b", "\b"}, {"\\f", "\f"}, {"\\n", "\n"},
      {"\\r", "\r"}, {"\\t", "\t"}, {"\\v", "\v"}, {"\\\\", "\\"},
  };
  return sequences;
}

DialectSettings base_settings() {
  DialectSettings s;
  // Aliases map straight to the final part, with no chains, and a canonical name such as YEAR is
  // not itself a key. Close spellings can differ: M is MINUTE while MM is MONTH.
  s.date_part_mapping = {
      {"Y", "YEAR"},
      {"YY", "YEAR"},
      {"YYY", "YEAR"},
      {"YYYY", "YEAR"},
      {"YR", "YEAR"},
      {"YEARS", "YEAR"},
      {"YRS", "YEAR"},
      {"MM", "MONTH"},
      {"MON", "MONTH"},
      {"MONS", "MONTH"},
      {"MONTHS", "MONTH"},
      {"D", "DAY"},
      {"DD", "DAY"},
      {"DAYS", "DAY"},
      {"DAYOFMONTH", "DAY"},
      {"DAY OF WEEK", "DAYOFWEEK"},
      {"WEEKDAY", "DAYOFWEEK"},
      {"DOW", "DAYOFWEEK"},
      {"DW", "DAYOFWEEK"},
      {"WEEKDAY_ISO", "DAYOFWEEKISO"},
      {"DOW_ISO", "DAYOFWEEKISO"},
      {"DW_ISO", "DAYOFWEEKISO"},
      {"DAYOFWEEK_ISO", "DAYOFWEEKISO"},
      {"DAY OF YEAR", "DAYOFYEAR"},
      {"DOY", "DAYOFYEAR"},
      {"DY", "DAYOFYEAR"},
      {"W", "WEEK"},
      {"WK", "WEEK"},
      {"WEEKOFYEAR", "WEEK"},
      {"WOY", "WEEK"},
      {"WY", "WEEK"},
      {"WEEK_ISO", "WEEKISO"},
      {"WEEKOFYEARISO", "WEEKISO"},
      {"WEEKOFYEAR_ISO", "WEEKISO"},
      {"Q", "QUARTER"},
      {"QTR", "QUARTER"},
      {"QTRS", "QUARTER"},
      {"QUARTERS", "QUARTER"},
      {"H", "HOUR"},
      {"HH", "HOUR"},
      {"HR", "HOUR"},
      {"HOURS", "HOUR"},
      {"HRS", "HOUR"},
      {"M", "MINUTE"},
      {"MI", "MINUTE"},
      {"MIN", "MINUTE"},
      {"MINUTES", "MINUTE"},
      {"MINS", "MINUTE"},
      {"S", "SECOND"},
      {"SEC", "SECOND"},
      {"SECONDS", "SECOND"},
      {"SECS", "SECOND"},
      {"MS", "MILLISECOND"},
      {"MSEC", "MILLISECOND"},
      {"MSECS", "MILLISECOND"},
      {"MSECOND", "MILLISECOND"},
      {"MSECONDS", "MILLISECOND"},
      {"MILLISEC", "MILLISECOND"},
      {"MILLISECS", "MILLISECOND"},
      {"MILLISECON", "MILLISECOND"},
      {"MILLISECONDS", "MILLISECOND"},
      {"US", "MICROSECOND"},
      {"USEC", "MICROSECOND"},
      {"USECS", "MICROSECOND"},
      {"MICROSEC", "MICROSECOND"},
      {"MICROSECS", "MICROSECOND"},
      {"USECOND", "MICROSECOND"},
      {"USECONDS", "MICROSECOND"},
      {"MICROSECONDS", "MICROSECOND"},
      {"NS", "NANOSECOND"},
      {"NSEC", "NANOSECOND"},
      {"NANOSEC", "NANOSECOND"},
      {"NSECOND", "NANOSECOND"},
      {"NSECONDS", "NANOSECOND"},
      {"NANOSECS", "NANOSECOND"},
      {"EPOCH_SECOND", "EPOCH"},
      {"EPOCH_SECONDS", "EPOCH"},
      {"EPOCH_MILLISECONDS", "EPOCH_MILLISECOND"},
      {"EPOCH_MICROSECONDS", "EPOCH_MICROSECOND"},
      {"EPOCH_NANOSECONDS", "EPOCH_NANOSECOND"},
      {"TZH", "TIMEZONE_HOUR"},
      {"TZM", "TIMEZONE_MINUTE"},
      {"DEC", "DECADE"},
      {"DECS", "DECADE"},
      {"DECADES", "DECADE"},
      {"MIL", "MILLENNIUM"},
      {"MILS", "MILLENNIUM"},
      {"MILLENIA", "MILLENNIUM"},
      {"C", "CENTURY"},
      {"CENT", "CENTURY"},
      {"CENTS", "CENTURY"},
      {"CENTURIES", "CENTURY"},
  };
  return s;
}

namespace {

// The first start of a prefixed string of `type` and its end, where prefixed strings form one
// table keyed by start in which a later kind replaces an earlier one of the same start.
struct FormatString {
  std::string start, end;
  TokenType type;
};

// Collects the prefixed strings in a fixed order of kinds. If the bit and byte lists both hold the
// same start, the entry keeps its place but ends as BYTE_STRING, so that start no longer counts as
// a bit string.
std::vector<FormatString> format_strings(const Tokenizer::Tables& t) {
  std::vector<FormatString> out;
  auto add = [&](const std::vector<Delimiters>& list, TokenType type) {
    for (const auto& d : list) {
      bool replaced = false;
      for (auto& existing : out) {
        if (existing.start == d.start) {
          existing.end = d.end;
          existing.type = type;
          replaced = true;
        }
      }
      if (!replaced) out.push_back({d.start, d.end, type});
    }
  };
  std::vector<Delimiters> national;
  // National strings are not listed in the tables but built from every ordinary quote: a quote
  // starting with ' gives n' and N', both closed by that quote's own end.
  for (const auto& q : t.quotes) {
    for (const char* prefix : {"n", "N"}) national.push_back({prefix + q.start, q.end});
  }
  // National comes first so that any explicitly listed kind with the same start replaces it.
  add(national, TokenType::NATIONAL_STRING);
  add(t.bit_strings, TokenType::BIT_STRING);
  add(t.byte_strings, TokenType::BYTE_STRING);
  add(t.hex_strings, TokenType::HEX_STRING);
  add(t.raw_strings, TokenType::RAW_STRING);
  add(t.heredoc_strings, TokenType::HEREDOC_STRING);
  add(t.unicode_strings, TokenType::UNICODE_STRING);
  return out;
}

void assign_first(const std::vector<FormatString>& formats, TokenType type,
                  std::optional<std::string>& start, std::optional<std::string>& end) {
  // Clearing first matters because settings are copied from a parent: a dialect without this kind
  // of string must not keep the parent's delimiters.
  start = end = std::nullopt;
  for (const auto& f : formats) {
    if (f.type == type) {
      start = f.start;
      end = f.end;
      return;
    }
  }
}

}  // namespace

void derive_settings(DialectSettings& s, const Tokenizer& tokenizer, bool is_generic_dialect) {
  const Tokenizer::Tables& t = tokenizer.tables();
  // The inverse is rebuilt from scratch, so entries copied from a parent's inverse do not survive
  // unless time_mapping still yields them. The class's own entries go in afterwards and override
  // the computed ones.
  s.inverse_time_mapping = s.time_mapping.inverted();
  for (const auto& [key, value] : s.own_inverse_time_mapping)
    s.inverse_time_mapping.set(key, value);
  // Cleared after merging so that a dialect copying these settings does not apply them again.
  s.own_inverse_time_mapping = {};
  s.inverse_format_mapping = s.format_mapping.inverted();
  s.inverse_creatable_kind_mapping = s.creatable_kind_mapping.inverted();

  // The first quote in the table becomes the one stored. With an empty table the value already in
  // the settings stays, unlike the prefixed strings below, which are reset.
  if (!t.quotes.empty()) {
    s.quote_start = t.quotes.front().start;
    s.quote_end = t.quotes.front().end;
  }
  if (!t.identifiers.empty()) {
    s.identifier_start = t.identifiers.front().start;
    s.identifier_end = t.identifiers.front().end;
  }
  std::vector<FormatString> formats = format_strings(t);
  assign_first(formats, TokenType::BIT_STRING, s.bit_start, s.bit_end);
  assign_first(formats, TokenType::HEX_STRING, s.hex_start, s.hex_end);
  assign_first(formats, TokenType::BYTE_STRING, s.byte_start, s.byte_end);
  assign_first(formats, TokenType::UNICODE_STRING, s.unicode_start, s.unicode_end);

  s.strings_support_escaped_sequences = t.string_escapes.find('\\') != std::string::npos;
  // Byte strings use their own escape characters if the tokenizer sets them, and otherwise those
  // of ordinary strings.
  s.byte_strings_support_escaped_sequences =
      t.byte_string_escapes.value_or(t.string_escapes).find('\\') != std::string::npos;
  if (s.strings_support_escaped_sequences || s.byte_strings_support_escaped_sequences) {
    // The class's own sequences win over the common ones.
    TextMap merged = common_unescaped_sequences();
    for (const auto& [key, value] : s.unescaped_sequences) merged.set(key, value);
    // Assigned only after the loop, which still reads the old map.
    s.unescaped_sequences = std::move(merged);
  }
  // Must follow the merge, so that the common sequences can be escaped as well as unescaped.
  s.escaped_sequences = s.unescaped_sequences.inverted();
  // Starts as an empty string, not as unset: with no escaped sequences it states that no byte can
  // change.
  s.escaped_sequence_starts.emplace();
  for (const auto& [key, value] : s.escaped_sequences) {
    // One key that is longer than a byte or not ASCII makes a list of first bytes insufficient, so
    // the partial list is dropped and the member left unset.
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) >= 0x80) {
      s.escaped_sequence_starts.reset();
      break;
    }
    *s.escaped_sequence_starts += key[0];
  }
  s.supports_column_join_marks = t.keywords.contains("(+)");

  // Overrides whatever the class set, and the generic dialect keeps its own value.
  if (!is_generic_dialect) s.initcap_supports_custom_delimiters = false;

  // Both sides are added because canonical names are not aliases: the pair YY and YEAR makes both
  // valid units. Units already in the set are kept.
  for (const auto& [alias, part] : s.date_part_mapping) {
    s.valid_interval_units.insert(alias);
    s.valid_interval_units.insert(part);
  }
}

}  // namespace sqlkit
