/*
 * Reads and writes teams, their members and the requests that change them. A FieldReader checks
 * the input field by field against a record that already holds its defaults, and finish ends the
 * reading before the record is returned. TeamOut builds on TeamMemberOut in both directions:
 * members are read and written as whole records, so a change to the member's fields also changes
 * each team reply. Keys that no from_json asks for are ignored and do not come back from to_json.
 */
#include "ostrel/server/api/schemas/teams.hpp"

#include "ostrel/server/api/schemas/wire_json.hpp"

namespace ostrel::server::api::schemas {

TeamMemberOut TeamMemberOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamMemberOut", input);
  TeamMemberOut out;
  reader.text("teamId", out.teamId, REQUIRED);
  reader.text("userId", out.userId, REQUIRED);
  reader.text("role", out.role, REQUIRED);
  reader.text("username", out.username);
  reader.text("email", out.email);
  reader.text("userRole", out.userRole);
  // When the key is absent the default "active" stays, while username, email and userRole fall
  // back to empty strings.
  reader.text("status", out.status);
  reader.text("avatarUrl", out.avatarUrl);
  reader.text("lastLoginAt", out.lastLoginAt);
  reader.text("joinedAt", out.joinedAt, REQUIRED);
  // Raises what the reads above gathered, so it must stay behind the last of them and before the
  // return.
  reader.finish();
  return out;
}

Json TeamMemberOut::to_json() const {
  Json out = Json::object();
  out["teamId"] = teamId;
  out["userId"] = userId;
  out["role"] = role;
  out["username"] = username;
  out["email"] = email;
  out["userRole"] = userRole;
  out["status"] = status;
  // These two are optional and become null when empty; the other texts are plain strings and are
  // written as they are.
  out["avatarUrl"] = optional_json(avatarUrl);
  out["lastLoginAt"] = optional_json(lastLoginAt);
  out["joinedAt"] = joinedAt;
  return out;
}

TeamOut TeamOut::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamOut", input);
  TeamOut out;
  reader.text("id", out.id, REQUIRED);
  reader.text("name", out.name, REQUIRED);
  reader.text("description", out.description);
  reader.text("icon", out.icon);
  reader.text("color", out.color);
  reader.text("ownerId", out.ownerId, REQUIRED);
  // The counts are taken from the input as given, not derived from members. A team may state
  // memberCount 5 and carry no members at all, so code using the record must not take one for the
  // other.
  reader.integer("memberCount", out.memberCount);
  reader.integer("assetCount", out.assetCount);
  // Each element goes through the member's own rules. A first member without joinedAt fails the
  // whole team, under the path members.0.joinedAt.
  reader.records<TeamMemberOut>("members", out.members);
  reader.text("createdAt", out.createdAt, REQUIRED);
  reader.text("updatedAt", out.updatedAt, REQUIRED);
  reader.finish();
  return out;
}

Json TeamOut::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["description"] = description;
  out["icon"] = icon;
  out["color"] = color;
  out["ownerId"] = ownerId;
  out["memberCount"] = memberCount;
  out["assetCount"] = assetCount;
  out["members"] = records_json(members);
  out["createdAt"] = createdAt;
  out["updatedAt"] = updatedAt;
  return out;
}

// Only the name is required. An ownerId in the body is not read, so a client cannot choose the
// owner this way.
TeamCreate TeamCreate::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamCreate", input);
  TeamCreate out;
  reader.text("name", out.name, REQUIRED);
  reader.text("description", out.description);
  reader.text("icon", out.icon);
  reader.text("color", out.color);
  reader.finish();
  return out;
}

Json TeamCreate::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["description"] = description;
  out["icon"] = icon;
  out["color"] = color;
  return out;
}

// The same four fields as in TeamCreate, but read into optionals: an absent icon stays empty here
// instead of turning into the default, which would overwrite the team's icon.
TeamUpdate TeamUpdate::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamUpdate", input);
  TeamUpdate out;
  reader.text("name", out.name);
  reader.text("description", out.description);
  reader.text("icon", out.icon);
  reader.text("color", out.color);
  reader.finish();
  return out;
}

Json TeamUpdate::to_json() const {
  Json out = Json::object();
  out["name"] = optional_json(name);
  out["description"] = optional_json(description);
  out["icon"] = optional_json(icon);
  out["color"] = optional_json(color);
  return out;
}

TeamMemberAdd TeamMemberAdd::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamMemberAdd", input);
  TeamMemberAdd out;
  reader.text("userId", out.userId, REQUIRED);
  // May be left out and is then "member"; TeamMemberUpdate below requires the role, as it has
  // nothing else to change.
  reader.text("role", out.role);
  reader.finish();
  return out;
}

Json TeamMemberAdd::to_json() const {
  Json out = Json::object();
  out["userId"] = userId;
  out["role"] = role;
  return out;
}

TeamMemberUpdate TeamMemberUpdate::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamMemberUpdate", input);
  TeamMemberUpdate out;
  reader.text("role", out.role, REQUIRED);
  reader.finish();
  return out;
}

Json TeamMemberUpdate::to_json() const {
  Json out = Json::object();
  out["role"] = role;
  return out;
}

TeamAssetAssignRequest TeamAssetAssignRequest::from_json(const Json& input) {
  FieldReader reader = wire_reader("TeamAssetAssignRequest", input);
  TeamAssetAssignRequest out;
  // Not REQUIRED, so a body without the key is accepted and yields an empty list.
  reader.text_list("assetFqns", out.assetFqns);
  reader.finish();
  return out;
}

Json TeamAssetAssignRequest::to_json() const {
  Json out = Json::object();
  out["assetFqns"] = assetFqns;
  return out;
}

}  // namespace ostrel::server::api::schemas
