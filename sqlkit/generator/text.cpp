/*
 * Builds, cuts and measures text for SQL rendering, from joining and replacing to converting
 * numbers and time formats. The functions keep no state between calls and leave their input
 * unchanged. Results own their text except those of split, whose views point into the caller's
 * string and are valid only while it lives. Both csv overloads share one template, so they treat
 * empty parts alike.
 */
#include "sqlkit/generator/text.hpp"

#include <cstring>

namespace sqlkit {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  // The empty case is handled apart because size() - 1 is unsigned and would wrap around.
  size_t size = parts.empty() ? 0 : sep.size() * (parts.size() - 1);
  for (const std::string& p : parts) size += p.size();
  out.reserve(size);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

std::string concat(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  // Sized once and copied into, with no growth checks per part.
  std::string out(size, '\0');
  char* at = out.data();
  for (std::string_view p : parts) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (p.empty()) continue;
    std::memcpy(at, p.data(), p.size());
    at += p.size();
  }
  return out;
}

// Empty fields are kept: "a,,b" gives "a", "" and "b", and an empty input gives one empty view.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern matches everywhere without moving start forward, so the loop below would
  // never end.
  if (from.empty()) return std::string(s);
  size_t pos = s.find(from);
  if (pos == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  for (;; pos = s.find(from, start)) {
    if (pos == std::string_view::npos) break;
    out.append(s.substr(start, pos - start));
    out.append(to);
    start = pos + from.size();
  }
  out.append(s.substr(start));
  return out;
}

size_t code_points(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character once,
    // at its lead byte.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

namespace {
template <class Parts>
std::string csv_of(const Parts& parts, std::string_view sep) {
  std::string out;
  bool first = true;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!first) out += sep;
    out += p;
    first = false;
  }
  return out;
}
}  // namespace

std::string csv(const std::vector<std::string>& parts, std::string_view sep) {
  return csv_of(parts, sep);
}

std::string csv(std::initializer_list<std::string_view> parts, std::string_view sep) {
  return csv_of(parts, sep);
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string to_decimal(std::string_view digits, int base) {
  std::vector<int> decimal = {0};  // least significant digit first
  for (char c : digits) {
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
      value = c - 'A' + 10;
    } else {
      continue;
    }
    // Multiplies the number so far by the base and adds the new digit. For "ff" in base 16, 15 is
    // stored as 5,1; then 5*16+15=95 leaves 5 and carries 9, 1*16+9=25 leaves 5 and carries 2,
    // giving 255.
    int carry = value;
    for (int& d : decimal) {
      int v = d * base + carry;
      d = v % 10;
      carry = v / 10;
    }
    while (carry > 0) {
      decimal.push_back(carry % 10);
      carry /= 10;
    }
  }
  std::string out;
  for (auto it = decimal.rbegin(); it != decimal.rend(); ++it) out += static_cast<char>('0' + *it);
  return out;
}

std::string convert_time_format(std::string_view format, const TextMap& mapping) {
  const FirstByteIndex keys(mapping);
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    size_t best = 0;
    const std::string* replacement = nullptr;
    keys.for_each_starting_with(format[i], [&](const TextMap::Entry& entry) {
      const auto& [from, to] = entry;
      // The strict comparison lets a longer key win whatever the entry order, and keeps an empty
      // key from matching, so i moves forward on every pass.
      if (from.size() > best && format.substr(i, from.size()) == from) {
        best = from.size();
        replacement = &to;
      }
      return true;
    });
    if (replacement != nullptr) {
      out += *replacement;
      i += best;
    } else {
      out += format[i];
      ++i;
    }
  }
  return out;
}

}  // namespace sqlkit
