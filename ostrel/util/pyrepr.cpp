/*
 * Writes JSON values as Python's repr() and str() would. append_repr writes scalars itself and
 * passes arrays and objects to append_container, which calls back for each element, all appending
 * to one string; the depth of the recursion is the nesting of the value. Strings go through
 * py_repr_string and floats through float_repr. The str forms differ only for a value that is
 * itself a string, which is copied without quotes; strings inside containers stay quoted.
 */
#include "ostrel/util/pyrepr.hpp"

#include <unicode/uchar.h>

#include <cstdint>

#include "ostrel/util/pyfloat.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel {
namespace {

void append_hex_escape(std::string& out, char32_t cp) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  // Python's three escape forms take two, four or eight hex digits.
  int width = 8;
  if (cp < 0x100) {
    out += "\\x";
    width = 2;
  } else if (cp < 0x10000) {
    out += "\\u";
    width = 4;
  } else {
    out += "\\U";
  }
  for (int shift = (width - 1) * 4; shift >= 0; shift -= 4) out += DIGITS[(cp >> shift) & 0xF];
}

void append_repr(std::string& out, const Json& value);

void append_container(std::string& out, const Json& value) {
  const bool is_object = value.is_object();
  out += is_object ? '{' : '[';
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += ", ";
    first = false;
    // Only objects have keys; asking an array's iterator for one throws.
    if (is_object) {
      out += py_repr_string(it.key());
      out += ": ";
    }
    append_repr(out, *it);
  }
  out += is_object ? '}' : ']';
}

void append_repr(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      out += "None";
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "True" : "False";
      return;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      // Values above the int64 range are held as unsigned and would turn negative in the case
      // above.
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += float_repr(value.get<double>());
      return;
    case Json::value_t::string:
      out += py_repr_string(value.get_ref<const std::string&>());
      return;
    case Json::value_t::array:
    case Json::value_t::object:
      append_container(out, value);
      return;
    default:
      out += value.dump();
      return;
  }
}

}  // namespace

bool py_is_printable(char32_t cp) {
  // The plain space is itself a space separator, so it must be let through before the switch
  // rejects that category. A no-break space is rejected and gets escaped as "\xa0".
  if (cp == ' ') return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

std::string py_repr_string(std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const bool has_double = text.find('"') != std::string_view::npos;
  // Double quotes are used only when they avoid an escape: it's becomes "it's", while a text with
  // both kinds is put in single quotes with its apostrophes escaped.
  const char quote = has_single && !has_double ? '"' : '\'';
  std::string out(1, quote);
  for (std::size_t pos = 0; pos < text.size();) {
    // decode moves pos past the character, so its first byte is remembered here to copy the
    // original bytes further down.
    const std::size_t begin = pos;
    const char32_t cp = text::decode(text, pos);
    if (cp == static_cast<char32_t>(quote) || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      // Printable ASCII needs no category lookup. 0x7F is left out and ends up as "\x7f".
      out += "\\t";
    } else if (cp < 0x7F && cp >= 0x20) {
      out += static_cast<char>(cp);
    } else if (cp == 0xFFFD) {
      text::append_utf8(out, cp);  // an invalid byte reads as U+FFFD, so write that
    } else if (py_is_printable(cp)) {
      out += text.substr(begin, pos - begin);
    } else {
      append_hex_escape(out, cp);
    }
  }
  out += quote;
  return out;
}

std::string py_repr(const Json& value) {
  std::string out;
  append_repr(out, value);
  return out;
}

void append_py_str(std::string& out, const Json& value) {
  if (value.is_string()) {
    out += value.get_ref<const std::string&>();
  } else {
    append_repr(out, value);
  }
}

std::string py_str(const Json& value) {
  std::string out;
  append_py_str(out, value);
  return out;
}

}  // namespace ostrel
