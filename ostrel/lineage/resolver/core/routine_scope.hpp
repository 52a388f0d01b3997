#pragma once
// The one reader of a routine's own names (parameters, declared variables, cursors, assignment
// targets): a name reads as its language reads it and belongs to its routine and block.
//
// Scopes file names lower-cased. An unquoted name folds as its language folds it, and so does a
// quoted one where the language reads quoted names without case (T-SQL, MySQL) or where the
// quotes hold the folded spelling (PostgreSQL "total" is total). Any other quoted name is exact:
// it is filed in its quotes, which scopes keep as written, so PostgreSQL's "vTot" and vtot are
// two names.
#include <string>
#include <string_view>
#include <utility>

#include "ostrel/lineage/resolver/core/scope.hpp"
#include "ostrel/lineage/resolver/core/strategy/base.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::resolver {

// The key a name is filed and found under in a scope.
std::string name_key(RoutineLanguage language, std::string_view name, bool quoted);
// The key of a name node (an Identifier, a Column, a T-SQL Parameter, a Var), its quotes read
// from the identifier's flag; "" for a node that names nothing.
std::string name_key(RoutineLanguage language, const sqlkit::Expr& name);
// The name a node gives as written, without quotes (a T-SQL parameter keeps no "@").
std::string written_name(const sqlkit::Expr& name);
// The variable a name reads in `scope`: the one filed under its key; for an exact name none
// filed so, the one of its folded spelling, which a reader of names that kept no quotes filed.
LineageNode* lookup_name(const Scope& scope, RoutineLanguage language, std::string_view name,
                         bool quoted);
LineageNode* lookup_name(const Scope& scope, RoutineLanguage language, const sqlkit::Expr& name);

// The fqn of a parameter or variable of the routine `owner`: the owner and the name without the
// marker T-SQL writes variables with, so that a parameter and a local are named alike.
std::string routine_local_fqn(std::string_view owner, std::string_view name);

// What one routine body reads its names with, while it is resolved.
class RoutineScope {
 public:
  RoutineScope(std::string owner, RoutineLanguage language, Scope& routine_names);

  // The routine's fqn: what its parameters and variables hang under.
  const std::string& owner() const { return owner_; }
  RoutineLanguage language() const { return language_; }
  // Where the routine's parameters and its routine-wide names are filed.
  Scope& names() const { return *names_; }

  // routine_local_fqn of the owner.
  std::string local_fqn(std::string_view name) const { return routine_local_fqn(owner_, name); }
  // The scope a declaration in `block` files its name in: T-SQL's variables live to the end of
  // the routine, every other language's to the end of their block.
  Scope& declaring_scope(Scope& block) const;

  // A LANGUAGE sql body: a name that is a column of its statement's tables reads as the column,
  // also where a parameter has that name.
  bool prefers_columns = false;

 private:
  std::string owner_;
  RoutineLanguage language_;
  Scope* names_;
};

// Makes a routine the one whose body is read (`reading`, the run context's) while it lives, and
// the outer one again after.
class ReadingRoutine {
 public:
  ReadingRoutine(RoutineScope*& reading, RoutineScope& routine)
      : reading_(reading), outer_(std::exchange(reading, &routine)) {}
  ~ReadingRoutine() { reading_ = outer_; }
  ReadingRoutine(const ReadingRoutine&) = delete;
  ReadingRoutine& operator=(const ReadingRoutine&) = delete;

 private:
  RoutineScope*& reading_;
  RoutineScope* outer_;
};

}  // namespace ostrel::lineage::resolver
