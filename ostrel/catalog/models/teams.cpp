#include "ostrel/catalog/models/teams.hpp"

namespace ostrel::catalog {

using detail::field;
using detail::FieldTable;

const FieldTable<Team>& Team::fields() {
  using R = Team;
  static const FieldTable<R> table{
      field<R>("id", &R::id, {.required = true}),
      field<R>("name", &R::name, {.required = true}),
      field<R>("description", &R::description),
      field<R>("icon", &R::icon),
      field<R>("color", &R::color),
      field<R>("owner_id", &R::owner_id, {.required = true}),
      field<R>("created_at", &R::created_at),
      field<R>("updated_at", &R::updated_at),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(Team)

const FieldTable<TeamMember>& TeamMember::fields() {
  using R = TeamMember;
  static const FieldTable<R> table{
      field<R>("team_id", &R::team_id, {.required = true}),
      field<R>("user_id", &R::user_id, {.required = true}),
      field<R>("role", &R::role),
      field<R>("joined_at", &R::joined_at),
  };
  return table;
}
OSTREL_CATALOG_RECORD_IO(TeamMember)

}  // namespace ostrel::catalog
