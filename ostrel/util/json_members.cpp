/*
 * Finds or adds members of a growing object, by a linear search while it is small and through a
 * hash set of places after that.
 */
#include "ostrel/util/json_members.hpp"

namespace ostrel {

ObjectMembers::ObjectMembers(Json& object)
    : members_(*object.get_ptr<Json::object_t*>()),
      index_(0, KeyHash{&members_}, KeyEqual{&members_}) {}

Json& ObjectMembers::member(std::string key) {
  Container& members = members_;
  if (members.size() < INDEX_FROM) {
    for (auto& [name, value] : members) {
      if (name == key) return value;
    }
    members.emplace_back(std::move(key), nullptr);
    if (members.size() == INDEX_FROM) {
      for (std::size_t at = 0; at < members.size(); ++at) index_.insert(at);
    }
    return members.back().second;
  }
  // Placed first, so that the index compares it by its place like the others.
  members.emplace_back(std::move(key), nullptr);
  // The set holds places, not keys. For a repeated key it keeps the earlier place, so the trial
  // member at the end can be dropped without leaving a stale entry.
  const auto [found, added] = index_.insert(members.size() - 1);
  if (!added) {
    members.pop_back();
    return members[*found].second;
  }
  return members.back().second;
}

}  // namespace ostrel
