#include "ostrel/server/api/routers/tasks/tasks.hpp"

#include "ostrel/server/api/routers/governance/governance_support.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/storage/task_store/task_store.hpp"

namespace ostrel::server::api::routers::tasks {
namespace {

using governance::admit;
using governance::reply;

void list_tasks(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  QueryReader query(req);
  const std::optional<std::string> status = query.text("status");
  const int limit = query.integer_or("limit", 100, std::pair{1, 500});
  const int skip = query.integer_or("skip", 0, std::pair{0, INT32_MAX});
  query.finish();
  const auto tasks =
      storage::get_task_store().list_tasks({.status = status, .limit = limit, .skip = skip});
  reply(res, "Success", Json(tasks));
}

void create_task(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  const Json data = governance::read_object_body(req);
  reply(res, "Created", storage::get_task_store().create_task(data).value_or(Json(nullptr)));
}

void get_task(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  auto task = storage::get_task_store().get_task(routing::path_param(req, 1));
  if (!task) throw HttpError(404, "Task not found");
  reply(res, "Success", std::move(*task));
}

void update_task(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  const Json data = governance::read_object_body(req);
  auto task = storage::get_task_store().update_task(routing::path_param(req, 1), data);
  if (!task) throw HttpError(404, "Task not found");
  reply(res, "Updated", std::move(*task));
}

void delete_task(const httplib::Request& req, httplib::Response& res) {
  admit(req);
  storage::get_task_store().delete_task(routing::path_param(req, 1));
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
