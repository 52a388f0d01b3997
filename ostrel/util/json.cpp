#include "ostrel/util/json.hpp"

#include <cmath>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/pyfloat.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel {
namespace {

class PythonJsonWriter {
 public:
  PythonJsonWriter(int indent, bool ensure_ascii) : indent_(indent), ensure_ascii_(ensure_ascii) {}

  std::string write(const Json& value) {
    write_value(value, 0);
    return std::move(out_);
  }

 private:
  void write_value(const Json& value, int depth) {
    switch (value.type()) {
      case Json::value_t::null:
        out_ += "null";
        return;
      case Json::value_t::boolean:
        out_ += value.get<bool>() ? "true" : "false";
        return;
      case Json::value_t::number_integer:
        out_ += std::to_string(value.get<std::int64_t>());
        return;
      case Json::value_t::number_unsigned:
        out_ += std::to_string(value.get<std::uint64_t>());
        return;
      case Json::value_t::number_float:
        write_float(value.get<double>());
        return;
      case Json::value_t::string:
        write_string(value.get_ref<const std::string&>());
        return;
      case Json::value_t::array:
        write_array(value, depth);
        return;
      case Json::value_t::object:
        write_object(value, depth);
        return;
      default:
        throw WrongType(std::string("Object of type ") + value.type_name() +
                        " is not JSON serializable");
    }
  }

  void write_float(double value) {
    if (std::isnan(value)) {
      out_ += "NaN";
    } else if (std::isinf(value)) {
      out_ += value < 0 ? "-Infinity" : "Infinity";
    } else {
      out_ += float_repr(value);
    }
  }

  void write_array(const Json& value, int depth) {
    if (value.empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    bool first = true;
    for (const Json& item : value) {
      separate(first, depth + 1);
      write_value(item, depth + 1);
    }
    new_line(depth);
    out_ += ']';
  }

  void write_object(const Json& value, int depth) {
    if (value.empty()) {
      out_ += "{}";
      return;
    }
    out_ += '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      separate(first, depth + 1);
      write_string(key);
      out_ += ": ";
      write_value(item, depth + 1);
    }
    new_line(depth);
    out_ += '}';
  }

  // Python uses ", " between items, or "," plus a new indented line when indenting.
  void separate(bool& first, int depth) {
    if (!first) out_ += indent_ < 0 ? ", " : ",";
    first = false;
    new_line(depth);
  }

  void new_line(int depth) {
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_ * depth), ' ');
  }

  void write_string(std::string_view s) {
    out_ += '"';
    for (std::size_t pos = 0; pos < s.size();) {
      const std::size_t begin = pos;
      const char32_t cp = text::decode(s, pos);
      switch (cp) {
        case '"':
          out_ += "\\\"";
          continue;
        case '\\':
          out_ += "\\\\";
          continue;
        case '\n':
          out_ += "\\n";
          continue;
        case '\r':
          out_ += "\\r";
          continue;
        case '\t':
          out_ += "\\t";
          continue;
        case '\b':
          out_ += "\\b";
          continue;
        case '\f':
          out_ += "\\f";
          continue;
        default:
          break;
      }
      if (cp < 0x20 || (ensure_ascii_ && cp >= 0x7F)) {
        write_escape(cp);
      } else if (cp == 0xFFFD) {
        text::append_utf8(out_, cp);  // invalid input bytes come out as U+FFFD
      } else {
        out_ += s.substr(begin, pos - begin);
      }
    }
    out_ += '"';
  }

  void write_escape(char32_t cp) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      write_unit(static_cast<unsigned>(0xD800 | (cp >> 10)));
      write_unit(static_cast<unsigned>(0xDC00 | (cp & 0x3FF)));
    } else {
      write_unit(static_cast<unsigned>(cp));
    }
  }

  void write_unit(unsigned unit) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    out_ += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out_ += DIGITS[(unit >> shift) & 0xF];
  }

  int indent_;
  bool ensure_ascii_;
  std::string out_;
};

}  // namespace

std::string json_dumps(const Json& value, int indent, bool ensure_ascii) {
  return PythonJsonWriter(indent, ensure_ascii).write(value);
}

}  // namespace ostrel
