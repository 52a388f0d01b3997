// Pipelines: listing, reading, creating, updating, status changes and deletion.
#include <string>
#include <vector>

#include "ostrel/storage/pipeline_store/next_run.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/json_loads.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// Treats absent and empty text alike, for the filters, the schedule at creation and the last-run
// time.
bool given(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string config_text(const std::optional<Json>& config) {
  return config ? json_dumps(*config) : std::string("{}");
}

}  // namespace

// Used for single reads and for lists, so both give the same shape. The order of the assignments
// is the key order callers see, and the tests check it.
Json PipelineStore::row_to_pipeline(const SQLite::Statement& row) {
  // A NULL config becomes empty text here and is then parsed as "{}", so both read as an empty
  // object.
  const std::string config =
      row.getColumn("config").isNull() ? std::string() : row.getColumn("config").getString();
  Json pipeline = Json::object();
  pipeline["id"] = row.getColumn("id").getString();
  pipeline["name"] = row.getColumn("name").getString();
  pipeline["description"] = row.getColumn("description").getString();
  pipeline["dataSourceId"] = row.getColumn("data_source_id").getString();
  pipeline["templateId"] = row.getColumn("template_id").getString();
  // Keeps SQL NULL apart from empty text: NULL becomes JSON null, while an empty schedule stays an
  // empty string.
  const auto text_or_null = [&](const char* column) -> Json {
    const std::optional<std::string> value = optional_text(row.getColumn(column));
    return value ? Json(*value) : Json(nullptr);
  };
  pipeline["schedule"] = text_or_null("schedule");
  pipeline["status"] = row.getColumn("status").getString();
  pipeline["lastRunAt"] = text_or_null("last_run_at");
  pipeline["nextRunAt"] = text_or_null("next_run_at");
  // Text that is not valid JSON throws. In list_pipelines that exception ends the whole listing,
  // not just the one row.
  pipeline["config"] = json_loads(config.empty() ? "{}" : config);
  pipeline["createdBy"] = text_or_null("created_by");
  pipeline["createdAt"] = row.getColumn("created_at").getString();
  pipeline["updatedAt"] = row.getColumn("updated_at").getString();
  return pipeline;
}

// Builds the SQL from the filters given and then binds in the same order. The conditions that add
// a placeholder must stay the same as those that bind one.
std::vector<Json> PipelineStore::list_pipelines(const PipelineQuery& query) const {
  // The always-true condition lets each filter be added with a leading AND, whichever of them are
  // present.
  std::string sql = "SELECT * FROM pipelines WHERE 1=1";
  if (given(query.status)) sql += " AND status = ?";
  if (given(query.search)) sql += " AND (name LIKE ? OR description LIKE ?)";
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  // Positions shift with the filters. With only a search, the pattern takes 1 and 2, the limit 3
  // and the offset 4; adding a status moves each up by one.
  int index = 1;
  if (given(query.status)) select.bind(index++, *query.status);
  if (given(query.search)) {
    // The search text is not escaped, so % and _ inside it act as LIKE wildcards.
    const std::string pattern = "%" + *query.search + "%";
    select.bind(index++, pattern);
    select.bind(index++, pattern);
  }
  // SQLite takes a negative limit as no limit and a negative offset as zero.
  select.bind(index++, query.limit);
  select.bind(index, query.skip);
  std::vector<Json> pipelines;
  while (select.executeStep()) pipelines.push_back(row_to_pipeline(select));
  return pipelines;
}

std::optional<Json> PipelineStore::get_pipeline(std::string_view pipeline_id) const {
  SQLite::Database db = get_connection();
  return find_by_id(db, "pipelines", pipeline_id, row_to_pipeline);
}

// A single time is used for created_at, updated_at and the base of the next run, so a new row has
// equal creation and update times.
std::optional<Json> PipelineStore::create_pipeline(const NewPipeline& pipeline) {
  const std::string id = uuid4();
  const std::string now = now_text();
  std::optional<std::string> next_run_at;
  // next_run_at stays NULL when there is no schedule, when it is empty, or when no next run can be
  // calculated from it.
  if (given(pipeline.schedule)) next_run_at = calculate_next_run(*pipeline.schedule, now);
  const bool has_config = pipeline.config && !pipeline.config->empty();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(db,
                             "INSERT INTO pipelines (id, name, description, data_source_id, "
                             "template_id, schedule, status, last_run_at, next_run_at, config, "
                             "created_by, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, ?, ?, 'idle', NULL, ?, ?, ?, ?, ?)");
    insert.bind(1, id);
    insert.bind(2, pipeline.name);
    insert.bind(3, pipeline.description);
    insert.bind(4, pipeline.data_source_id);
    insert.bind(5, pipeline.template_id);
    bind_optional(insert, 6, pipeline.schedule);
    bind_optional(insert, 7, next_run_at);
    insert.bind(8, has_config ? json_dumps(*pipeline.config) : std::string("{}"));
    bind_optional(insert, 9, pipeline.created_by);
    insert.bind(10, now);
    insert.bind(11, now);
    insert.exec();
  });
  // Reads the row back after the commit, so callers get the stored form with its defaults filled
  // in.
  return get_pipeline(id);
}

// Collects SET fragments and their values side by side. Each "?" in items needs one entry in
// params, in the same order; the fragments that set NULL directly add none.
std::optional<Json> PipelineStore::update_pipeline(std::string_view pipeline_id,
                                                   const PipelineChanges& changes) {
  std::vector<std::string> items;
  std::vector<std::optional<std::string>> params;
  if (changes.name) {
    items.emplace_back("name = ?");
    params.emplace_back(*changes.name);
  }
  if (changes.description) {
    items.emplace_back("description = ?");
    params.emplace_back(*changes.description);
  }
  // Clearing is tested first, so it overrides a schedule given in the same call. Either way
  // next_run_at changes together with schedule, and the two cannot drift apart.
  if (changes.clear_schedule) {
    items.emplace_back("schedule = NULL");
    items.emplace_back("next_run_at = NULL");
  } else if (changes.schedule) {
    items.emplace_back("schedule = ?");
    params.emplace_back(*changes.schedule);
    items.emplace_back("next_run_at = ?");
    // A missing next run still takes a place in params and is bound as NULL, which keeps the later
    // positions right.
    params.push_back(changes.schedule->empty() ? std::nullopt
                                               : calculate_next_run(*changes.schedule, now_text()));
  }
  if (changes.config) {
    items.emplace_back("config = ?");
    params.emplace_back(config_text(changes.config));
  }
  // This test has to come before updated_at is added, otherwise an empty change would still touch
  // the row.
  if (items.empty()) return get_pipeline(pipeline_id);
  items.emplace_back("updated_at = ?");
  params.emplace_back(now_text());
  std::string sql = "UPDATE pipelines SET ";
  // For a schedule change alone this gives "schedule = ?, next_run_at = ?, updated_at = ?", bound
  // as 1 to 3, with the id as 4.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += items[i];
  }
  sql += " WHERE id = ?";
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db, sql);
    int index = 1;
    for (const std::optional<std::string>& param : params) bind_optional(update, index++, param);
    update.bind(index, std::string(pipeline_id));
    update.exec();
  });
  // For an unknown id the UPDATE matches nothing and this read returns an empty optional.
  return get_pipeline(pipeline_id);
}

// Writes the status whatever the current one is, unlike create_run_and_set_running. last_run_at is
// overwritten too: with no text given it becomes the present time.
std::optional<Json> PipelineStore::update_pipeline_status(
    std::string_view pipeline_id, std::string_view status,
    const std::optional<std::string>& last_run_at) {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(
        db, "UPDATE pipelines SET status = ?, last_run_at = ?, updated_at = ? WHERE id = ?");
    update.bind(1, std::string(status));
    update.bind(2, given(last_run_at) ? *last_run_at : now);
    update.bind(3, now);
    update.bind(4, std::string(pipeline_id));
    update.exec();
  });
  return get_pipeline(pipeline_id);
}

// Returns false when no such pipeline exists. Its runs disappear with it.
bool PipelineStore::delete_pipeline(std::string_view pipeline_id) {
  SQLite::Database db = get_connection();
  return delete_by_id(db, "pipelines", pipeline_id);
}

}  // namespace ostrel::storage
