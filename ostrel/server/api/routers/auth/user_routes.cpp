// User administration: list, read, create, update, delete, password reset, enable, disable.
#include "ostrel/server/api/routers/auth/handlers.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

using auth_models::UserInDB;
using auth_models::UserResponse;
using catalog::Role;

constexpr const char* ADMIN_RIGHTS_REQUIRED = "Administrator rights required";

// Passes an absent account through as nothing, so a handler can hand over a store result
// unchecked.
std::optional<UserResponse> response_of(const std::optional<UserInDB>& user) {
  if (!user) return std::nullopt;
  // Copies only the UserResponse part, so what UserInDB adds to it stays out of the reply.
  return static_cast<const UserResponse&>(*user);
}

// The caller is recorded as the one who acted and the changed account as the resource. Call it
// after the write, so that a write that throws leaves no event.
void audit_user_event(const UserInDB& caller, const char* action, const std::string& user_id,
                      Json details, const httplib::Request& req) {
  auth_core::log_audit_event({.user_id = caller.id,
                              .action = action,
                              .resource_type = "user",
                              .resource_id = user_id,
                              .details = std::move(details)},
                             &req);
}

bool is_admin(const UserInDB& user) { return user.role == Role::ADMIN; }

constexpr const char* LAST_ADMIN = "At least one active administrator must remain";

// The caller as the store holds it now, under the write lock: a change made since its token was
// checked (another administrator demoting it, say) counts. None for an account that is gone or
// no longer active.
std::optional<UserInDB> caller_now(const UserInDB& admitted) {
  std::optional<UserInDB> caller = auth_core::get_user(admitted.id);
  if (!caller || caller->status != catalog::UserStatus::ACTIVE) return std::nullopt;
  return caller;
}

// Called under the write lock, so the count and the change that follows are one step.
bool is_last_active_admin(const UserInDB& user) {
  // An account that is not an active administrator cannot be the last one, so changing it never
  // needs the count.
  if (!is_admin(user) || user.status != catalog::UserStatus::ACTIVE) return false;
  // Two rows are enough to tell one from several. The account itself is among them, so a size of 1
  // means that nobody else is left.
  return auth_core::list_users(
             {.role = Role::ADMIN, .status = catalog::UserStatus::ACTIVE, .limit = 2})
             .size() <= 1;
}

// The change leaves the account no longer an active administrator.
bool ends_admin_rights(const auth_models::UserUpdate& update) {
  // A field that is not sent changes nothing, so an update of the email alone gives false.
  return (update.role && *update.role != Role::ADMIN) ||
         (update.status && *update.status != catalog::UserStatus::ACTIVE);
}

// A user permission alone does not reach administrator accounts or anyone's rights: only an
// administrator may touch those.
bool needs_admin(const UserInDB& target, const auth_models::UserUpdate& update) {
  // A role sent again unchanged does not count, but custom permissions count whenever they are
  // sent, even if they equal the stored ones.
  return is_admin(target) || (update.role && *update.role != target.role) ||
         update.custom_permissions.has_value();
}

}  // namespace

void list_all_users(const httplib::Request& req, httplib::Response& res) {
  user_read_perm(req);
  std::vector<FieldError> errors;
  // A bad value gives nothing here and an entry in `errors`, so the list must not be fetched
  // before finish_query has thrown for it.
  const auto role = enum_query<Role>(req, "role", errors);
  const auto status = enum_query<catalog::UserStatus>(req, "status", errors);
  QueryReader query(req);
  const std::optional<std::string> search = query.text("search");
  const int skip = query.page_skip();
  const int limit = query.page_limit(100);
  // Runs after the last parameter is read, so that the failures of all of them go into one reply.
  finish_query(query, std::move(errors));
  std::vector<UserResponse> users;
  for (const UserInDB& user : auth_core::list_users(
           {.role = role, .status = status, .search = search, .skip = skip, .limit = limit})) {
    // Only the UserResponse part of each account is kept, as in response_of.
    users.push_back(user);
  }
  send_success(res, "Success", std::optional(std::move(users)));
}

void get_user_by_id(const httplib::Request& req, httplib::Response& res) {
  user_read_perm(req);
  const std::optional<UserInDB> user = auth_core::get_user(req.matches[1].str());
  if (!user) return send_refusal(res, 404, "User not found");
  send_success(res, "Success", response_of(user));
}

void create_new_user(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = user_create_perm(req);
  const auto user_in = read_body<auth_models::UserCreate>(req);
  // Held from the name and email checks until the account is created; otherwise two requests could
  // both find a name free. The body is parsed before the lock, so a malformed one is refused
  // without making others wait.
  const std::lock_guard lock(access_write_lock());
  // The permission to create users does not extend to creating administrators.
  if (user_in.role == Role::ADMIN && !is_admin(current_user)) {
    return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  }
  // Names that differ only in case clash: "Ann" is refused while "ann" exists.
  if (auth_core::get_user_by_username_in_any_case(user_in.username)) {
    return send_refusal(res, 400, "Username already registered");
  }
  if (auth_core::get_user_by_email(user_in.email)) {
    return send_refusal(res, 400, "Email already registered");
  }
  const std::optional<UserInDB> user = auth_core::create_user(user_in);
  // Only an account that was really created is audited.
  if (user) {
    audit_user_event(current_user, "user_create", user->id,
                     Json::object({{"username", user->username},
                                   {"email", user->email},
                                   {"role", std::string(lineage::to_string(user->role))}}),
                     req);
  }
  send_success(res, "User created successfully", response_of(user));
}

void update_existing_user(const httplib::Request& req, httplib::Response& res) {
  const UserInDB admitted = user_update_perm(req);
  const std::string user_id = req.matches[1].str();
  const auto user_in = read_body<auth_models::UserUpdate>(req);
  const std::lock_guard lock(access_write_lock());
  // The account is read again under the lock because the permission check ran before it. From here
  // on only this fresh copy decides the caller's rights.
  const std::optional<UserInDB> caller = caller_now(admitted);
  if (!caller) return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  const UserInDB& current_user = *caller;
  const std::optional<UserInDB> user = auth_core::get_user(user_id);
  if (!user) return send_refusal(res, 404, "User not found");
  if (user_id == current_user.id) {
    // Callers may send their own role or status back unchanged, as a client that submits the whole
    // account would; only a different value is refused.
    if (user_in.role && *user_in.role != user->role) {
      return send_refusal(res, 400, "Cannot change your own role");
    }
    if (user_in.status && *user_in.status != user->status) {
      return send_refusal(res, 400, "Cannot change your own status");
    }
  }
  // Needs the stored account, since both the target's present role and the role asked for matter.
  if (needs_admin(*user, user_in) && !is_admin(current_user)) {
    return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  }
  if (ends_admin_rights(user_in) && is_last_active_admin(*user)) {
    return send_refusal(res, 400, LAST_ADMIN);
  }
  // An empty or unchanged name is not a new one: it skips the check for another holder and is not
  // recorded as a change.
  const bool new_username =
      user_in.username && !user_in.username->empty() && *user_in.username != user->username;
  const bool new_email = user_in.email && !user_in.email->empty() && *user_in.email != user->email;
  if (new_username) {
    const auto holder = auth_core::get_user_by_username_in_any_case(*user_in.username);
    // The search ignores case, so changing "ann" to "Ann" finds the account itself, which must not
    // block its own renaming.
    if (holder && holder->id != user_id) {
      return send_refusal(res, 400, "Username already registered");
    }
  }
  if (new_email && auth_core::get_user_by_email(*user_in.email)) {
    return send_refusal(res, 400, "Email already registered");
  }
  // Filled from `user`, the account as it was before the write, so the old values are still at
  // hand. Each entry has the form {"role": {"old": ..., "new": ...}}.
  Json changes = Json::object();
  const auto record = [&](const char* key, Json old_value, Json new_value) {
    changes[key] = Json::object({{"old", std::move(old_value)}, {"new", std::move(new_value)}});
  };
  const auto permission_values = [](const std::vector<catalog::Permission>& permissions) {
    Json out = Json::array();
    for (catalog::Permission permission : permissions)
      out.push_back(std::string(lineage::to_string(permission)));
    return out;
  };
  if (new_username) record("username", user->username, *user_in.username);
  if (new_email) record("email", user->email, *user_in.email);
  if (user_in.role && *user_in.role != user->role) {
    record("role", std::string(lineage::to_string(user->role)),
           std::string(lineage::to_string(*user_in.role)));
  }
  if (user_in.status && *user_in.status != user->status) {
    record("status", std::string(lineage::to_string(user->status)),
           std::string(lineage::to_string(*user_in.status)));
  }
  // Rights given or taken away are the changes an audit most needs to show.
  if (user_in.custom_permissions && *user_in.custom_permissions != user->custom_permissions) {
    record("custom_permissions", permission_values(user->custom_permissions),
           permission_values(*user_in.custom_permissions));
  }
  const std::optional<UserInDB> updated_user = auth_core::update_user(user_id, user_in);
  // An update that repeats the stored values still goes to the store but leaves no audit event.
  if (!changes.empty()) {
    audit_user_event(current_user, "user_update", user_id, std::move(changes), req);
  }
  send_success(res, "User updated successfully", response_of(updated_user));
}

void delete_existing_user(const httplib::Request& req, httplib::Response& res) {
  const UserInDB admitted = user_delete_perm(req);
  const std::string user_id = req.matches[1].str();
  // Can be answered before taking the lock, because it compares two ids and reads nothing from the
  // store.
  if (user_id == admitted.id) return send_refusal(res, 400, "Cannot delete yourself");
  const std::lock_guard lock(access_write_lock());
  const std::optional<UserInDB> caller = caller_now(admitted);
  if (!caller) return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  const UserInDB& current_user = *caller;
  const std::optional<UserInDB> user = auth_core::get_user(user_id);
  if (!user) return send_refusal(res, 404, "User not found");
  // The permission to delete users does not reach administrator accounts; removing one takes an
  // administrator.
  if (is_admin(*user) && !is_admin(current_user)) {
    return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  }
  if (is_last_active_admin(*user)) return send_refusal(res, 400, LAST_ADMIN);
  auth_core::delete_user(user_id);
  // `user` was copied before the deletion, so the name and email can still be recorded after the
  // account is gone.
  audit_user_event(
      current_user, "user_delete", user_id,
      Json::object({{"deleted_username", user->username}, {"deleted_email", user->email}}), req);
  send_success(res, "User deleted successfully");
}

namespace {

// Reset, enable and disable: one field written to an existing account, one audit event.
void change_one_field(const httplib::Request& req, httplib::Response& res, const UserInDB& admitted,
                      const auth_models::UserUpdate& update, const char* action,
                      const char* message) {
  // The id is the only placeholder in these routes, so it is the first match whatever action
  // follows it in the path.
  const std::string user_id = req.matches[1].str();
  const std::lock_guard lock(access_write_lock());
  const std::optional<UserInDB> caller = caller_now(admitted);
  if (!caller) return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  const UserInDB& current_user = *caller;
  const std::optional<UserInDB> user = auth_core::get_user(user_id);
  if (!user) return send_refusal(res, 404, "User not found");
  if (is_admin(*user) && !is_admin(current_user)) {
    return send_refusal(res, 403, ADMIN_RIGHTS_REQUIRED);
  }
  // Matters for an update that sets the status to disabled; a new password or an enabling never
  // ends anyone's rights.
  if (ends_admin_rights(update) && is_last_active_admin(*user)) {
    return send_refusal(res, 400, LAST_ADMIN);
  }
  const std::optional<UserInDB> updated_user = auth_core::update_user(user_id, update);
  // Only the name of the target is recorded, so a reset leaves no trace of the new password. The
  // event is written even if the account already had the value, for example when an active user is
  // enabled.
  audit_user_event(current_user, action, user_id,
                   Json::object({{"target_username", user->username}}), req);
  send_success(res, message, response_of(updated_user));
}

}  // namespace

void reset_user_password(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = user_update_perm(req);
  const auto request = read_body<auth_models::PasswordResetRequest>(req);
  change_one_field(req, res, current_user, {.password = request.new_password},
                   "user_password_reset", "Password reset successfully");
}

void enable_user(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = user_update_perm(req);
  change_one_field(req, res, current_user, {.status = catalog::UserStatus::ACTIVE}, "user_enable",
                   "User enabled successfully");
}

void disable_user(const httplib::Request& req, httplib::Response& res) {
  const UserInDB current_user = user_update_perm(req);
  // change_one_field has no check of its own against callers acting on themselves, so it is made
  // here. Resetting one's own password or enabling oneself stays allowed.
  if (req.matches[1].str() == current_user.id) {
    return send_refusal(res, 400, "Cannot disable yourself");
  }
  change_one_field(req, res, current_user, {.status = catalog::UserStatus::DISABLED},
                   "user_disable", "User disabled successfully");
}

}  // namespace ostrel::server::api::routers::auth
