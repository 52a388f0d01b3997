// The guard objects of the access router, the router's write lock and the query helpers.
#include "ostrel/server/api/routers/auth/handlers.hpp"

#include "ostrel/lineage/models/enums.hpp"

namespace ostrel::server::api::routers::auth {

using catalog::Permission;
using catalog::Role;

const auth_core::RoleChecker admin_only({Role::ADMIN});
// A handler calls the checker with the request before it does anything else, and gets back the
// admitted account.
const auth_core::PermissionChecker user_read_perm(Permission::USER_READ);
const auth_core::PermissionChecker user_create_perm(Permission::USER_CREATE);
const auth_core::PermissionChecker user_update_perm(Permission::USER_UPDATE);
const auth_core::PermissionChecker user_delete_perm(Permission::USER_DELETE);

std::mutex& access_write_lock() {
  // A function-local static is built on the first call, even when threads race for it, so one
  // mutex serves the router. It is not recursive: code that holds it must not call a function that
  // takes it again.
  static std::mutex lock;
  return lock;
}

FieldError enum_error(const std::string& name, const std::vector<std::string_view>& allowed) {
  return FieldError{.field = name,
                    .message = lineage::expected_values_message(allowed),
                    .type = "enum",
                    .location = {name}};
}

void finish_query(const QueryReader& reader, std::vector<FieldError> errors) {
  try {
    reader.finish();
  } catch (const RequestValidationError& failure) {
    // The enumeration failures come first, then the reader's, so a bad "role" and a bad "limit"
    // are reported in one reply.
    std::vector<FieldError> all = std::move(errors);
    for (const FieldError& error : failure.error().errors()) all.push_back(error);
    throw RequestValidationError(ValidationError("query", all), "query");
  }
  if (!errors.empty()) throw RequestValidationError(ValidationError("query", errors), "query");
}

}  // namespace ostrel::server::api::routers::auth
