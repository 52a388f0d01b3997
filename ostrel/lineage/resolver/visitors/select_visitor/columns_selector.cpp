// COLUMNS('regex'), COLUMNS(c -> condition) and COLUMNS(*) in a select list: each item that holds
// one stands for one item per source column the selector picks, so that every expanded column
// reads its own source. A selector the run cannot decide is left as written.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/tree_overlay.hpp"
#include "ostrel/lineage/resolver/visitors/select_visitor/select_visitor.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

// SQL LIKE over a whole name: % any run, _ any one character.
bool like(std::string_view name, std::string_view pattern) {
  // A used-up pattern matches only a used-up name, which is what makes the match cover the whole
  // name.
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '%') {
    // Tries every length for the run, from nothing to the whole rest, so skip may equal the size.
    // For "net_amt" and "%amt", skip 4 leaves "amt" against "amt" and matches.
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (like(name.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  // Must come after the % branch, as a trailing % may still match an empty rest, and before
  // front() is called on the name.
  if (name.empty()) return false;
  if (pattern.front() != '_' && pattern.front() != name.front()) return false;
  return like(name.substr(1), pattern.substr(1));
}

std::optional<std::string> string_literal(const sqlkit::Expr* expr) {
  // A literal that is not a string, such as a number, gives none too, so callers treat it as a
  // form they cannot read.
  if (expr == nullptr || !expr->is(exp::Literal) || !expr->arg(key::is_string).truthy()) {
    return std::nullopt;
  }
  return std::string(expr->name());
}

bool is_parameter(const sqlkit::Expr* expr, std::string_view parameter) {
  // The caller passes the parameter already lower-cased; only the name in the tree is lowered
  // here. A name with a table qualifier is not the parameter.
  return expr != nullptr && expr->is({exp::Identifier, exp::Column}) &&
         expr->text(key::table).empty() && text::lower(expr->name()) == parameter;
}

// The lambda body's verdict on one column name; none for a form it does not read.
std::optional<bool> picks(const sqlkit::Expr* body, std::string_view parameter,
                          const std::string& name) {
  // None means undecided and differs from false: it travels up through NOT, AND and OR unchanged.
  if (body == nullptr) return std::nullopt;
  if (body->is(exp::Paren)) return picks(body->this_(), parameter, name);
  if (body->is(exp::Not)) {
    std::optional<bool> inner = picks(body->this_(), parameter, name);
    return inner ? std::optional<bool>(!*inner) : std::nullopt;
  }
  if (body->is({exp::And, exp::Or})) {
    // Both sides are worked out before they are combined, so an unreadable right side leaves the
    // verdict open even where the left alone would settle it.
    std::optional<bool> left = picks(body->this_(), parameter, name);
    std::optional<bool> right = picks(body->expression(), parameter, name);
    if (!left || !right) return std::nullopt;
    return body->is(exp::And) ? (*left && *right) : (*left || *right);
  }
  // From here on the parameter must be the left operand: c = 'a' is read, 'a' = c is undecided.
  if (!is_parameter(body->this_(), parameter)) return std::nullopt;
  if (body->is(exp::In)) {
    bool found = false;
    // The loop goes on after a match, so that a later item that is no string literal still makes
    // the list undecided.
    for (const sqlkit::Expr* item : body->expressions()) {
      std::optional<std::string> value = string_literal(item);
      if (!value) return std::nullopt;
      found = found || *value == name;
    }
    return found;
  }
  std::optional<std::string> operand = string_literal(body->expression());
  if (!operand) return std::nullopt;
  if (body->is(exp::Like)) return like(name, *operand);
  // like() compares case exactly, so both sides are lowered first.
  if (body->is(exp::ILike)) return like(text::lower(name), text::lower(*operand));
  if (body->is(exp::EQ)) return name == *operand;
  if (body->is(exp::NEQ)) return name != *operand;
  if (body->is(exp::RegexpLike)) return Regex(*operand).search(name).has_value();
  return std::nullopt;
}

// The names the selector picks from `available`, in order; none when it cannot be decided.
std::optional<std::vector<std::string>> picked_columns(const sqlkit::Expr& selector,
                                                       const std::vector<std::string>& available) {
  const sqlkit::Expr* argument = selector.this_();
  // An empty list and none mean different things to the caller: the first removes the select item,
  // the second keeps it as written.
  std::vector<std::string> picked;
  if (std::optional<std::string> pattern = string_literal(argument)) {
    std::optional<Regex> regex;
    // A pattern that Regex rejects by throwing leaves the selector undecided instead of ending the
    // run.
    try {
      regex.emplace(*pattern);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    for (const std::string& name : available) {
      if (regex->search(name)) picked.push_back(name);
    }
    return picked;
  }
  // COLUMNS(* EXCLUDE (a)): every column the list leaves in.
  if (argument != nullptr && argument->is(exp::Star)) {
    // REPLACE and RENAME change what a column yields or is called, which a plain list of names
    // cannot express.
    if (argument->arg(key::replace).truthy() || argument->arg(key::rename).truthy()) {
      return std::nullopt;
    }
    std::set<std::string> excluded;
    for (const sqlkit::Expr* column : argument->arg(key::except_).list()) {
      // Names are compared in lower case but returned as spelled: EXCLUDE (Amt) drops amt.
      if (column != nullptr) excluded.insert(text::lower(column->name()));
    }
    for (const std::string& name : available) {
      if (!excluded.contains(text::lower(name))) picked.push_back(name);
    }
    return picked;
  }
  if (argument == nullptr || !argument->is(exp::Lambda) || argument->expressions().size() != 1 ||
      argument->expressions()[0] == nullptr) {
    return std::nullopt;
  }
  const std::string parameter = text::lower(argument->expressions()[0]->name());
  for (const std::string& name : available) {
    std::optional<bool> verdict = picks(argument->this_(), parameter, name);
    // One undecided name gives up the whole selector, so a partial list is never returned.
    if (!verdict) return std::nullopt;
    if (*verdict) picked.push_back(name);
  }
  return picked;
}

// The alias of a regex selector's item for one picked column: \1 and its like stand for the
// pattern's groups in that column's name (COLUMNS('(.*)_amt') AS '\1').
std::string alias_for_column(std::string_view alias, const sqlkit::Expr& selector,
                             const std::string& name) {
  std::optional<std::string> pattern = string_literal(selector.this_());
  // Lambda and star selectors have no pattern, and their alias is kept as it is.
  if (!pattern || alias.find('\\') == std::string_view::npos) return std::string(alias);
  std::optional<Match> found = Regex(*pattern).search(name);
  if (!found) return std::string(alias);
  std::string renamed;
  for (std::size_t i = 0; i < alias.size(); ++i) {
    // A reference is a backslash and a single digit, so \10 reads as group 1 followed by 0. A
    // number above the pattern's group count is copied as text. With '(.*)_amt' and the name
    // net_amt, the alias \1_eur becomes net_eur.
    const bool group_reference =
        alias[i] == '\\' && i + 1 < alias.size() && alias[i + 1] >= '0' && alias[i + 1] <= '9' &&
        static_cast<std::size_t>(alias[i + 1] - '0') <= found->group_count();
    if (!group_reference) {
      renamed += alias[i];
      continue;
    }
    // The increment steps over the digit as well; a group that took no part in the match adds
    // nothing.
    renamed += found->group_opt(static_cast<std::size_t>(alias[++i] - '0')).value_or("");
  }
  return renamed;
}

}  // namespace

std::vector<std::string> SelectVisitor::known_source_columns(const Scope& scope) const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  auto add = [&](const std::string& name) {
    // Duplicates are found without regard to case and the first spelling stays, so a column shared
    // by two joined tables is listed once.
    if (name != "*" && seen.insert(text::lower(name)).second) names.push_back(name);
  };
  for (const auto& [registered_key, source] : scope.tables()) {
    // Columns already known on the source are used before metadata, which is asked only for a
    // physical table that has none.
    if (!source->columns.empty()) {
      for (const auto& [column_key, node] : source->columns) add(node->name);
      continue;
    }
    if (!source->is_physical || scope.metadata() == nullptr) continue;
    // The parts come out with the database first, while get_columns takes the table first.
    auto [database, schema, table] =
        parse_fqn_parts(source->fqn.empty() ? source->name : source->fqn);
    if (metadata::ColumnList listed = scope.metadata()->get_columns(table, schema, database)) {
      for (const ColumnMeta& meta : *listed) add(meta.name);
    }
  }
  return names;
}

void SelectVisitor::expand_columns_selectors(const sqlkit::Expr& stmt, const Scope& scope) {
  std::span<sqlkit::Expr* const> items = select_items(context(), stmt);
  bool any = false;
  for (const sqlkit::Expr* item : items) any = any || (item && item->find(exp::Columns));
  // Without a selector the statement is left alone, and the column names are not gathered.
  if (!any) return;
  const std::vector<std::string> available = known_source_columns(scope);
  sqlkit::Arena& arena = stmt.arena();
  std::vector<sqlkit::Expr*> expanded;
  bool changed = false;
  for (sqlkit::Expr* item : items) {
    const sqlkit::Expr* selector = item != nullptr ? item->find(exp::Columns) : nullptr;
    std::optional<std::vector<std::string>> picked =
        selector != nullptr ? picked_columns(*selector, available) : std::nullopt;
    if (!picked) {
      expanded.push_back(item);
      continue;
    }
    // Set even when no name was picked: the item then adds nothing to the new list and disappears
    // from it.
    changed = true;
    for (const std::string& name : *picked) {
      sqlkit::Expr* column = sqlkit::column(arena, name);
      // A bare selector is the item itself, so the column takes its place directly; there is
      // nothing around it to copy.
      if (item == selector) {
        expanded.push_back(column);
        continue;
      }
      // Each name gets a fresh copy, because replacing the selector in the item itself would leave
      // none for the next name. SUM(COLUMNS('_amt')) over net_amt and tax_amt gives SUM(net_amt)
      // and SUM(tax_amt).
      sqlkit::Expr* copy = item->copy(arena);
      if (sqlkit::Expr* inner = copy->find(exp::Columns)) inner->replace(column);
      if (copy->is(exp::Alias) && !copy->alias().empty()) {
        copy->set(key::alias,
                  sqlkit::to_identifier(arena, alias_for_column(copy->alias(), *selector, name)));
      }
      expanded.push_back(copy);
    }
  }
  // The new list goes into the context's overlay, since stmt is const here; an unchanged statement
  // gets no entry.
  if (changed) context().tree_overlay.set_list(stmt, key::expressions, expanded);
}

}  // namespace ostrel::lineage::resolver
