/*
 * Turns a routine's names into scope keys and finds variables by them. Both lookup_name forms
 * build a key with name_key, ask the scope chain for it, and retry an exact key by its folded
 * spelling. Names given as nodes pass through written_name first, so filing and finding must use
 * the same key rules.
 */
#include "ostrel/lineage/resolver/core/routine_scope.hpp"

#include "ostrel/util/text.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

namespace {

bool is_quoted(const sqlkit::Expr& identifier) {
  return identifier.is(exp::Identifier) && identifier.arg(key::quoted).truthy();
}

}  // namespace

std::string name_key(RoutineLanguage language, std::string_view name, bool quoted) {
  std::string lowered = text::lower(name);
  if (!quoted || name.empty()) return lowered;
  switch (language) {
    case RoutineLanguage::PLPGSQL:
      // With "total" the quotes change nothing and the key is total; "vTot" differs from vtot and
      // keeps its quotes in the key.
      if (name == lowered) return lowered;
      break;
    case RoutineLanguage::PLSQL:
      // Here upper case is the folded form: "TOTAL" gives total, while "Total" stays exact.
      if (name == text::upper(name)) return lowered;
      break;
    default:
      return lowered;
  }
  return "\"" + std::string(name) + "\"";
}

std::string name_key(RoutineLanguage language, const sqlkit::Expr& name) {
  if (name.is(exp::Parameter)) {
    const std::string written = written_name(name);
    // The marker is put back so that @total and total are different keys.
    return written.empty() ? "" : "@" + text::lower(written);
  }
  const sqlkit::Expr* identifier = name.is(exp::Column) ? name.this_() : &name;
  const bool quoted = identifier != nullptr && is_quoted(*identifier);
  return name_key(language, written_name(name), quoted);
}

std::string written_name(const sqlkit::Expr& name) {
  if (!name.name().empty()) return std::string(name.name());
  sqlkit::Arg inner = name.find_arg(key::this_);
  if (inner.is_text()) return std::string(inner.text());
  if (const sqlkit::Expr* node = inner.node(); node != nullptr && !node->name().empty()) {
    return std::string(node->name());
  }
  return "";
}

LineageNode* lookup_name(const Scope& scope, RoutineLanguage language, std::string_view name,
                         bool quoted) {
  const std::string key = name_key(language, name, quoted);
  if (LineageNode* found = scope.lookup(key)) return found;
  // The bare name carries no quotes, so the scope folds it: after "vTot" fails, vtot is tried.
  return key.starts_with('"') ? scope.lookup(name) : nullptr;
}

LineageNode* lookup_name(const Scope& scope, RoutineLanguage language, const sqlkit::Expr& name) {
  const std::string key = name_key(language, name);
  if (key.empty()) return nullptr;
  if (LineageNode* found = scope.lookup(key)) return found;
  return key.starts_with('"') ? scope.lookup(written_name(name)) : nullptr;
}

RoutineScope::RoutineScope(std::string owner, RoutineLanguage language, Scope& routine_names)
    : owner_(std::move(owner)), language_(language), names_(&routine_names) {}

std::string routine_local_fqn(std::string_view owner, std::string_view name) {
  // Strips all leading markers: @total of dbo.p becomes dbo.p.total. A name made of markers alone
  // is kept as it is.
  const std::size_t start = name.find_first_not_of('@');
  return std::string(owner) + "." +
         std::string(start == std::string_view::npos ? name : name.substr(start));
}

Scope& RoutineScope::declaring_scope(Scope& block) const {
  return language_ == RoutineLanguage::TSQL ? *names_ : block;
}

}  // namespace ostrel::lineage::resolver
