// The audit log for administrators, and the role and permission vocabulary for every user.
#include "ostrel/catalog/models/users.hpp"
#include "ostrel/server/api/routers/auth/handlers.hpp"
#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/json_loads.hpp"

namespace ostrel::server::api::routers::auth {
namespace {

using auth_models::AuditLogResponse;

// Turns one row into a reply record. A NULL in a nullable column stays an empty optional, while a
// row whose details or time cannot be read throws, which ends the whole listing instead of
// skipping the row.
AuditLogResponse audit_entry_of(const SQLite::Statement& row) {
  AuditLogResponse entry;
  entry.id = row.getColumn("id").getString();
  entry.user_id = storage::optional_text(row.getColumn("user_id"));
  entry.action = row.getColumn("action").getString();
  entry.resource_type = storage::optional_text(row.getColumn("resource_type"));
  entry.resource_id = storage::optional_text(row.getColumn("resource_id"));
  // NULL and empty text both end up as "{}", so the reply has an object in either case.
  const std::string details = storage::optional_text(row.getColumn("details")).value_or("");
  entry.details = json_loads(details.empty() ? "{}" : details);
  // Valid JSON is not enough: "[1]" parses but is refused here.
  if (!entry.details.is_object()) throw InvalidValue("audit details are not an object");
  entry.ip_address = storage::optional_text(row.getColumn("ip_address"));
  const std::string created_at = row.getColumn("created_at").getString();
  const std::optional<timeutil::TimePoint> time = timeutil::parse_isoformat(created_at);
  if (!time) throw InvalidValue("Invalid isoformat string: '" + created_at + "'");
  entry.created_at = *time;
  return entry;
}

// A template because the full enum lists and the permissions granted to a role need not share a
// container type. The order of the input is kept.
template <class Members>
std::vector<std::string> value_texts(const Members& members) {
  std::vector<std::string> out;
  for (auto member : members) out.emplace_back(lineage::to_string(member));
  return out;
}

}  // namespace

void list_audit_logs(const httplib::Request& req, httplib::Response& res) {
  // Called for its check alone; the caller it yields is not needed.
  admin_only(req);
  QueryReader query(req);
  const std::optional<std::string> user_id = query.text("user_id");
  const std::optional<std::string> action = query.text("action");
  const std::optional<std::string> resource_type = query.text("resource_type");
  const int skip = query.page_skip();
  const int limit = query.page_limit(100);
  query.finish();

  // The constant condition lets every filter start with " AND", whether or not another came before
  // it.
  std::string sql = "SELECT * FROM audit_log WHERE 1=1";
  std::vector<std::string> params;
  // Adds the SQL piece and its value together, so placeholders and parameters stay in step. An
  // empty value, as in "?action=", filters nothing. Values reach the statement through bind, not
  // through the text.
  const auto filter = [&](const std::optional<std::string>& value, const char* piece) {
    if (!value || value->empty()) return;
    sql += piece;
    params.push_back(*value);
  };
  filter(user_id, " AND user_id = ?");
  filter(action, " AND action = ?");
  filter(resource_type, " AND resource_type = ?");
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";

  SQLite::Database db = storage::get_user_store().get_connection();
  SQLite::Statement select(db, sql);
  // SQLite numbers parameters from 1. With user_id and action given they take 1 and 2, the limit 3
  // and the offset 4, matching the order of LIMIT and OFFSET in the text.
  int index = 1;
  for (const std::string& param : params) select.bind(index++, param);
  select.bind(index++, limit);
  select.bind(index, skip);
  std::vector<AuditLogResponse> entries;
  while (select.executeStep()) entries.push_back(audit_entry_of(select));
  send_success(res, "Success", std::optional(std::move(entries)));
}

void list_roles(const httplib::Request& req, httplib::Response& res) {
  auth_core::get_current_active_user(req);
  send_success(res, "Success", std::optional(value_texts(lineage::values<catalog::Role>())));
}

void list_permissions(const httplib::Request& req, httplib::Response& res) {
  auth_core::get_current_active_user(req);
  send_success(res, "Success", std::optional(value_texts(lineage::values<catalog::Permission>())));
}

void get_role_permissions(const httplib::Request& req, httplib::Response& res) {
  auth_core::get_current_active_user(req);
  const std::string raw = req.matches[1].str();
  std::vector<std::string_view> allowed;
  std::optional<catalog::Role> role;
  // Runs through all roles even after a match, since the error below lists every allowed value.
  // The list holds views, so to_string must return text that outlives the loop.
  for (catalog::Role member : lineage::values<catalog::Role>()) {
    if (lineage::to_string(member) == raw) role = member;
    allowed.emplace_back(lineage::to_string(member));
  }
  if (!role) {
    throw RequestValidationError(ValidationError("path", {enum_error("role", allowed)}), "path");
  }
  // Stays empty for a role without an entry in the table, which gives an empty list and not an
  // error.
  std::vector<std::string> permissions;
  for (const auto& [member, granted] : catalog::ROLE_PERMISSIONS) {
    if (member == *role) permissions = value_texts(granted);
  }
  send_success(res, "Success", std::optional(std::move(permissions)));
}

}  // namespace ostrel::server::api::routers::auth
