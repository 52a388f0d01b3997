/*
 * Turns statements into text that can be compared. StatementKeys finds or makes the entry of a
 * dialect in texts(), which renders at once through statement_text; the DML key is derived from
 * that rendering when first asked for. The two free normalisers share the helpers but apply them
 * in a different order, so their keys are not interchangeable.
 */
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
      // A run gives one blank, at its first character: "a\n\t b" becomes "a b".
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
  // The strip comes first because a blank at the end would hide the semicolons from the back()
  // test.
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

StatementKeys::Texts& StatementKeys::texts(std::string_view dialect) {
  for (const std::unique_ptr<Texts>& kept : by_dialect_) {
    if (kept->dialect == dialect) return *kept;
  }
  // Entries sit behind unique_ptr so that references handed out earlier stay valid when the vector
  // grows.
  by_dialect_.push_back(std::make_unique<Texts>(
      Texts{.dialect = std::string(dialect), .rendered = statement_text(stmt_, dialect)}));
  return *by_dialect_.back();
}

const std::string& StatementKeys::rendered(std::string_view dialect) {
  return texts(dialect).rendered;
}

const std::string& StatementKeys::dml_key(std::string_view dialect) {
  Texts& kept = texts(dialect);
  if (!kept.dml_key) kept.dml_key = normalize_dml_text(kept.rendered);
  return *kept.dml_key;
}

std::string upper_statement_key(std::string_view text) {
  std::string out = text::strip(text);
  drop_trailing_semicolons(out);
  out = collapse_white_space(text::upper(out));
  // White space is already collapsed, so "VALUES\n (1)" has become "VALUES (1)" and matches here.
  return text::replace(out, " (", "(");
}

}  // namespace ostrel::lineage::resolver
