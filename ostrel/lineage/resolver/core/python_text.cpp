/*
 * Writes JSON values the way Python's str() would. append_py_str picks by type and writes plain
 * values itself; lists and maps go to repr_of, which walks them and quotes strings through
 * py_repr. A string is therefore bare at the top but quoted and escaped inside a list or map.
 */
#include "ostrel/lineage/resolver/core/python_text.hpp"

#include <cstdio>

#include "ostrel/util/pyfloat.hpp"

namespace ostrel::lineage::resolver {

std::string py_repr(std::string_view text) {
  bool has_single = text.find('\'') != std::string_view::npos;
  bool has_double = text.find('"') != std::string_view::npos;
  // Double quotes serve only a text like it's; one holding both kinds keeps single quotes, and its
  // single quotes get a backslash below.
  char quote = has_single && !has_double ? '"' : '\'';
  std::string out(1, quote);
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c == quote) {
          out += '\\';
          out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(c));
          out += buffer;
        } else {
          // Bytes from 0x80 up arrive here unchanged, so UTF-8 letters stay whole. Without the
          // unsigned cast above, a signed char would make them negative and send them to the \x
          // branch.
          out += c;
        }
    }
  }
  out += quote;
  return out;
}

namespace {

std::string repr_of(const Json& value) {
  if (value.is_string()) return py_repr(value.get_ref<const std::string&>());
  if (value.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ", ";
      out += repr_of(value[i]);
    }
    return out + "]";
  }
  if (value.is_object()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) out += ", ";
      first = false;
      out += py_repr(key) + ": " + repr_of(item);
    }
    return out + "}";
  }
  // Null, booleans and numbers read the same in str() and repr(), so they share append_py_str's
  // branches.
  return py_str(value);
}

}  // namespace

void append_py_str(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      out += value.get_ref<const std::string&>();
      return;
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
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += float_repr(value.get<double>());
      return;
    default:
      out += repr_of(value);
  }
}

std::string py_str(const Json& value) {
  std::string out;
  append_py_str(out, value);
  return out;
}

}  // namespace ostrel::lineage::resolver
