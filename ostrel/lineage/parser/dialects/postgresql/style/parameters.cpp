// Parameter lists of routine headers and positional parameter references in bodies.
#include "ostrel/lineage/parser/dialects/postgresql/style/pg_text.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/style/procedures.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

namespace {

bool is_mode_word(std::string_view upper_word) {
  return upper_word == "IN" || upper_word == "OUT" || upper_word == "INOUT";
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters, so $1 followed by
// an accented letter is not a complete reference.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Reads one trimmed parameter as mode, name, type and default, with the mode either before or
// after the name. For "p_rate numeric DEFAULT 0.5" DEFAULT is word 2, so the type is word 1 and
// the default is what follows word 2.
PgParam parse_piece(std::string_view piece, std::size_t position) {
  const std::vector<std::string> words = text::split(piece);
  PgParam param;
  // A single word is a type without a name. The parameter is then called by its position, such as
  // $2, which is how a body refers to it.
  if (words.size() < 2) {
    param.name = "$" + std::to_string(position);
    param.data_type = words.empty() ? "" : words[0];
    return param;
  }
  std::size_t type_from = 1;
  const std::string first = text::upper(words[0]);
  const std::string second = text::upper(words[1]);
  if (is_mode_word(first)) {
    param.direction = first;
    param.name = words[1];
    type_from = 2;
  } else {
    param.name = words[0];
    if (is_mode_word(second)) {
      param.direction = second;
      type_from = 2;
    }
  }
  std::size_t type_stop = words.size();
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (words[w] == ":=" || text::upper(words[w]) == "DEFAULT") {
      param.default_value =
          text::join({words.begin() + static_cast<long>(w) + 1, words.end()}, " ");
      // Keeps the end of the type from falling before its start when DEFAULT comes where the name
      // or type would be, as in "IN DEFAULT 5", where w is 1 and type_from is 2. The type is then
      // empty.
      type_stop = std::max(w, type_from);
      break;
    }
  }
  if (type_from < type_stop) {
    param.data_type = strip(text::join({words.begin() + static_cast<long>(type_from),
                                        words.begin() + static_cast<long>(type_stop)},
                                       " "));
  }
  // A quoted plain word names the parameter the body's bare uses name.
  static const Regex quoted_word(R"re("([A-Za-z_][A-Za-z0-9_$]*)")re");
  if (auto quoted = quoted_word.fullmatch(param.name)) param.name = quoted->group(1);
  param.name = text::lower(param.name);
  return param;
}

}  // namespace

protocol::ParameterMeta PgParam::to_meta() const {
  return {
      .name = name, .direction = direction, .data_type = data_type, .default_value = default_value};
}

// Splits at commas outside parentheses, so numeric(10,2) stays whole. Empty pieces between commas
// are kept, but a trailing comma adds none. A surplus closing parenthesis takes the depth below
// zero, and later commas at that depth no longer split.
std::vector<std::string> split_params(std::string_view text) {
  std::vector<std::string> pieces;
  std::string current;
  int depth = 0;
  for (char c : text) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      pieces.push_back(std::move(current));
      // The string was moved from, so it is cleared to bring it back to a known empty state.
      current.clear();
      continue;
    }
    current += c;
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

std::vector<PgParam> parse_pg_params(std::string_view param_text) {
  std::vector<PgParam> params;
  if (strip(param_text).empty()) return params;
  std::size_t position = 0;
  for (const std::string& raw : split_params(param_text)) {
    const std::string piece = strip(raw);
    if (piece.empty()) continue;
    // Positions start at 1 and count named parameters too, so in "p text, int" the second is $2.
    // Blank pieces were skipped above and use up no number.
    params.push_back(parse_piece(piece, ++position));
  }
  return params;
}

// Works on raw text without regard to quotes, so a $1 inside a string literal is replaced as well.
// With no names the statement comes back as it was.
std::string substitute_dollar_params(std::string_view stmt_text,
                                     const std::vector<std::string>* param_names) {
  if (param_names == nullptr || param_names->empty()) return std::string(stmt_text);
  // One pass: each "$<digits>" not followed by a word character is looked up by its number,
  // which gives what replacing the highest number first would.
  std::string out;
  out.reserve(stmt_text.size());
  std::size_t i = 0;
  while (i < stmt_text.size()) {
    if (stmt_text[i] != '$' || i + 1 >= stmt_text.size() || stmt_text[i + 1] < '0' ||
        stmt_text[i + 1] > '9') {
      out += stmt_text[i++];
      continue;
    }
    std::size_t j = i + 1;
    while (j < stmt_text.size() && stmt_text[j] >= '0' && stmt_text[j] <= '9') ++j;
    const std::string_view digits = stmt_text.substr(i + 1, j - i - 1);
    const bool bounded = j >= stmt_text.size() || !is_word_byte(stmt_text[j]);
    std::size_t number = 0;
    // Nine digits at most reach 999999999, which fits any unsigned long, so stoul cannot throw.
    // Longer numbers are left in the text.
    bool fits = digits.size() <= 9;
    if (fits) number = std::stoul(std::string(digits));
    // $0, $01 and numbers beyond the list stay as written. With two names $12 is kept whole and is
    // not read as $1 followed by a 2.
    if (bounded && fits && digits[0] != '0' && number >= 1 && number <= param_names->size()) {
      out += (*param_names)[number - 1];
    } else {
      out.append(stmt_text.substr(i, j - i));
    }
    // Goes on after the digits in the source, so an inserted name is never scanned again.
    i = j;
  }
  return out;
}

// Collects the ALIAS FOR declarations while deleting them, then rewrites the uses in what is left.
// A target such as $1 is put in as it stands, so it becomes a name only if
// substitute_dollar_params runs afterwards.
std::string substitute_aliases(std::string_view body) {
  std::string out(body);
  // Avoids the regular expressions for bodies that do not contain the word in any case.
  if (ascii_upper(out).find("ALIAS") == std::string::npos) return out;
  static const Regex alias_declaration(R"(\b(\w+)\s+ALIAS\s+FOR\s+(\$\d+|\w+)\s*;)", RE_IGNORECASE);
  std::vector<std::pair<std::string, std::string>> aliases;
  out = alias_declaration.sub(
      [&](const Match& m) {
        aliases.emplace_back(m.group(1), m.group(2));
        return std::string();
      },
      out);
  for (const auto& [alias, name] : aliases) {
    // The lookbehind skips a match that follows a word character, $, a dot or a double quote, so
    // with alias a neither t.a nor "a" is touched.
    const Regex use(R"((?<![\w$."]))" + regex_escape(alias) + R"(\b)", RE_IGNORECASE);
    const std::string& parameter = name;  // clang 14 cannot capture a structured binding
    out = use.sub([&](const Match&) { return parameter; }, out);
  }
  return out;
}

}  // namespace ostrel::lineage::parser::styles::pgpl
