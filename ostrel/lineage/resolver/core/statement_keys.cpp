#include "ostrel/lineage/resolver/core/statement_keys.hpp"

#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_run = false;
  for (char c : text) {
    if (is_blank(c)) {
      if (!in_run) out += ' ';
      in_run = true;
      continue;
    }
    in_run = false;
    out += c;
  }
  return out;
}

void drop_trailing_semicolons(std::string& text) {
  while (!text.empty() && text.back() == ';') text.pop_back();
}

}  // namespace

std::string normalize_dml_text(std::string_view text) {
  std::string out = text::strip(collapse_white_space(text), " ");
  drop_trailing_semicolons(out);
  return text::lower(out);
}

std::string statement_text(const sqlkit::Expr& stmt, std::string_view dialect) {
  try {
    return stmt.sql(dialect);
  } catch (const std::exception&) {
  }
  try {
    return stmt.sql();
  } catch (const std::exception&) {
  }
  return stmt.dump();
}

std::string make_dml_key(const sqlkit::Expr& stmt, std::string_view dialect) {
  return normalize_dml_text(statement_text(stmt, dialect));
}

std::string upper_statement_key(std::string_view text) {
  std::string out = text::strip(text);
  drop_trailing_semicolons(out);
  out = collapse_white_space(text::upper(out));
  return text::replace(out, " (", "(");
}

}  // namespace ostrel::lineage::resolver
