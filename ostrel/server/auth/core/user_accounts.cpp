/*
 * Stands between the auth code and the user store: lookups, changes and logins go to the store
 * that get_user_store returns, and accounts come back as models::UserInDB instead of
 * catalog::User. Plain passwords go no further than this layer, since create_user and update_user
 * refuse a NUL, hash the rest and pass on only the hash. update_user also ends the account's
 * tokens when its access changes, and authenticate_user settles the password before it looks at
 * the status. The one value kept between calls is the hash for logins that have none of their own.
 */
#include "ostrel/server/auth/core/user_accounts.hpp"

#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/password/password_hash.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::auth::core {
namespace {

using storage::get_user_store;

// Carries "no such account" through unchanged, so callers test one optional and the conversion
// never sees a missing user.
std::optional<models::UserInDB> converted(const std::optional<catalog::User>& user) {
  if (!user) return std::nullopt;
  return to_user_in_db(*user);
}

// A hash no password is known for: an unknown user's login checks against it, so it costs the
// same time as a known user's and the timing tells no one which names exist.
const std::string& unmatched_hash() {
  // Made once, on the first login that needs it, and then reused; a function-local static is
  // initialised by one thread while others wait. The two UUIDs give 72 random-looking characters,
  // which is as much as bcrypt reads.
  static const std::string hash = password::get_password_hash(uuid4() + uuid4());
  return hash;
}

}  // namespace

models::UserInDB to_user_in_db(const catalog::User& user) {
  return models::UserInDB::from_user(user);
}

std::optional<models::UserInDB> get_user(std::string_view user_id) {
  return converted(get_user_store().get_user(user_id));
}

std::optional<models::UserInDB> get_user_by_username(std::string_view username) {
  return converted(get_user_store().get_user_by_username(username));
}

std::optional<models::UserInDB> get_user_by_username_in_any_case(std::string_view username) {
  return converted(get_user_store().get_user_by_username_in_any_case(username));
}

std::optional<models::UserInDB> get_user_by_email(std::string_view email) {
  return converted(get_user_store().get_user_by_email(email));
}

namespace {

// bcrypt reads a password up to its first NUL: the rest would not count.
void refuse_nul(std::string_view password) {
  if (password.find('\0') != std::string_view::npos) {
    throw api::routing::HttpError(400, "Password may not contain a NUL character");
  }
}

}  // namespace

std::optional<models::UserInDB> create_user(const models::UserCreate& user_in,
                                            std::optional<std::string> user_id) {
  storage::UserStore& store = get_user_store();
  const std::string id = user_id && !user_id->empty() ? *user_id : uuid4();
  // Checked before the hashing, so a refused password costs no bcrypt run and nothing is stored.
  refuse_nul(user_in.password);
  const std::string hashed = password::get_password_hash(user_in.password);
  return converted(store.create_user(id, user_in.username, user_in.email, hashed, user_in.role));
}

std::optional<models::UserInDB> update_user(std::string_view user_id,
                                            const models::UserUpdate& user_in) {
  storage::UserStore& store = get_user_store();
  // Optional fields are handed over as they are: one left unset in `user_in` stays unset here and
  // keeps its stored value.
  storage::UserChanges changes;
  changes.username = user_in.username;
  changes.email = user_in.email;
  if (user_in.password) {
    refuse_nul(*user_in.password);
    changes.hashed_password = password::get_password_hash(*user_in.password);
  }
  changes.role = user_in.role;
  changes.status = user_in.status;
  changes.avatar_url = user_in.avatar_url;
  changes.custom_permissions = user_in.custom_permissions;
  std::optional<catalog::User> updated = store.update_user(user_id, changes);
  // A new password or a disabling ends every session of the account.
  const bool disabled = user_in.status && *user_in.status != catalog::UserStatus::ACTIVE;
  // Runs after the update and only if it found an account. Setting the status to ACTIVE or
  // changing just the role leaves the sessions alone.
  if (updated && (user_in.password || disabled)) store.end_tokens(user_id);
  return converted(std::move(updated));
}

bool delete_user(std::string_view user_id) { return get_user_store().delete_user(user_id); }

std::vector<models::UserInDB> list_users(const UserListQuery& query) {
  std::vector<models::UserInDB> out;
  for (const catalog::User& user : get_user_store().list_users({.role = query.role,
                                   .status = query.status,
                                   .search = query.search,
                                   .skip = query.skip,
                                   .limit = query.limit})) {
    out.push_back(to_user_in_db(user));
  }
  return out;
}

std::optional<models::UserInDB> authenticate_user(std::string_view username,
                                                  std::string_view password) {
  storage::UserStore& store = get_user_store();
  const std::optional<catalog::User> user = store.get_user_by_username(username);
  // An account may have no hash or an empty one; both count as having no password to match.
  const bool has_hash = user && user->hashed_password && !user->hashed_password->empty();
  const std::string& hash = has_hash ? *user->hashed_password : unmatched_hash();
  // The verification must stay on the left of the ||: testing has_hash first would skip the bcrypt
  // work for unknown names and bring the timing difference back.
  if (!password::verify_password(password, hash) || !has_hash) return std::nullopt;
  // A disabled account gets no login stamp: it is not logged in.
  if (user->status != catalog::UserStatus::ACTIVE) return to_user_in_db(*user);
  const std::optional<catalog::User> stamped = store.update_last_login(user->id);
  // If the stamping finds no row, say because the account was deleted since the lookup, the record
  // read earlier is returned without the new stamp.
  return to_user_in_db(stamped ? *stamped : *user);
}

void log_audit_event(const AuditEvent& event, const httplib::Request* request) {
  storage::UserStore& store = get_user_store();
  std::optional<std::string> ip_address;
  std::optional<std::string> user_agent;
  if (request != nullptr) {
    // An empty address is left unset, so the log entry holds no address rather than an empty text.
    // Header names compare without case, so "User-Agent" is found too.
    if (!request->remote_addr.empty()) ip_address = request->remote_addr;
    if (request->has_header("user-agent")) user_agent = request->get_header_value("user-agent");
  }
  store.create_audit_log({.log_id = uuid4(),
                          .user_id = event.user_id,
                          .action = event.action,
                          .resource_type = event.resource_type,
                          .resource_id = event.resource_id,
                          .details = event.details,
                          .ip_address = ip_address,
                          .user_agent = user_agent});
}

}  // namespace ostrel::server::auth::core
