/*
 * Serves the task endpoints as free functions over the shared task store, with router() binding
 * them to paths. Each handler calls admit first, and the writing ones pass its result to the
 * ownership check. Create and update read the body through one field table, so both accept the
 * same names and kinds. Ownership comes from assignee_id: from the body on creation, from the
 * stored record on deletion, and from both when an update names a new assignee.
 */
#include "ostrel/server/api/routers/tasks/tasks.hpp"

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/storage/task_store/task_store.hpp"

namespace ostrel::server::api::routers::tasks {
namespace {

using governance::admit;
using governance::FieldKind;
using governance::reply;

// Only assignee_id and due_date may be null; progress is the one integer. A field added to tasks
// must be listed here to be declared for both create and update.
Json read_task_body(const httplib::Request& req) {
  return governance::read_object_body(req, {{"title", FieldKind::TEXT},
                                            {"description", FieldKind::TEXT},
                                            {"status", FieldKind::TEXT},
                                            {"priority", FieldKind::TEXT},
                                            {"assignee_id", FieldKind::TEXT_OR_NULL},
                                            {"tags", FieldKind::TEXT},
                                            {"due_date", FieldKind::TEXT_OR_NULL},
                                            {"progress", FieldKind::INTEGER}});
}

void list_tasks(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  QueryReader query(req);
  const std::optional<std::string> status = query.text("status");
  const int limit = query.page_limit(100);
  const int skip = query.page_skip();
  query.finish();
  const auto tasks =
      storage::get_task_store().list_tasks({.status = status, .limit = limit, .skip = skip});
  reply(res, "Success", Json(tasks));
}

// A task belongs to the user it is assigned to.
std::optional<std::string> assignee_of(const Json& task) {
  // An absent key and an explicit null both come out as null here, so either way the task has no
  // assignee and the result is empty.
  const Json assignee = task.value("assignee_id", Json(nullptr));
  return assignee.is_string() ? std::optional(assignee.get<std::string>()) : std::nullopt;
}

void create_task(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const Json data = read_task_body(req);
  // Checked before the store is touched, against the assignee the new task would get, who need not
  // be the caller.
  governance::require_editor_or_owner(current_user, assignee_of(data));
  reply(res, "Created", storage::get_task_store().create_task(data).value_or(Json(nullptr)));
}

void get_task(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  // Index 1 is the first placeholder of the route, {task_id}.
  auto task = storage::get_task_store().get_task(routing::path_param(req, 1));
  if (!task) throw HttpError(404, "Task not found");
  reply(res, "Success", std::move(*task));
}

void update_task(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  const Json data = read_task_body(req);
  storage::TaskStore& store = storage::get_task_store();
  const auto stored = store.get_task(routing::path_param(req, 1));
  if (!stored) throw HttpError(404, "Task not found");
  // The stored assignee counts here, not the one in the body; otherwise a caller could name
  // themselves in assignee_id and pass as the owner.
  governance::require_editor_or_owner(current_user, assignee_of(*stored));
  // Handing one's task to someone else is a change to another user's task.
  if (data.contains("assignee_id")) {
    // With a task stored for u1 and a body naming u2, the check runs for u1 and then for u2. A
    // body without assignee_id needs the first check only.
    governance::require_editor_or_owner(current_user, assignee_of(data));
  }
  auto task = store.update_task(routing::path_param(req, 1), data);
  // The task was there at the read above, but no lock spans the two store calls, so it can be gone
  // by the update.
  if (!task) throw HttpError(404, "Task not found");
  reply(res, "Updated", std::move(*task));
}

void delete_task(const httplib::Request& req, httplib::Response& res) {
  const auto current_user = admit(req);
  storage::TaskStore& store = storage::get_task_store();
  // The record is read before the deletion because it alone tells whose task this is.
  if (const auto stored = store.get_task(routing::path_param(req, 1))) {
    governance::require_editor_or_owner(current_user, assignee_of(*stored));
  }
  store.delete_task(routing::path_param(req, 1));
  reply(res, "Deleted");
}

}  // namespace

routing::Router router() {
  routing::Router out("/v1/tasks", "tasks");
  out.get("", list_tasks, {.name = "list_tasks"});
  out.post("", create_task, {.name = "create_task"});
  out.get("/{task_id}", get_task, {.name = "get_task"});
  out.put("/{task_id}", update_task, {.name = "update_task"});
  out.del("/{task_id}", delete_task, {.name = "delete_task"});
  return out;
}

}  // namespace ostrel::server::api::routers::tasks
