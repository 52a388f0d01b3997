/*
 * Answers the two snapshot reads, a filtered page of snapshots and a single one by id, each
 * straight from the snapshot store into the response envelope.
 */
#include "ostrel/server/api/routers/lineage/routes.hpp"
#include "ostrel/server/api/schemas/envelope.hpp"
#include "ostrel/storage/lineage_snapshot_store.hpp"

namespace ostrel::server::api::routers::lineage {

Json list_lineage_snapshots(const httplib::Request& req) {
  QueryReader query(req);
  storage::SnapshotFilter filter{.datasource_id = query.text("datasource_id"),
                                 .pipeline_id = query.text("pipeline_id"),
                                 .skip = query.page_skip(),
                                 .limit = query.page_limit(50)};
  // Comes before the store is read, so a query refused here costs no lookup.
  query.finish();
  std::vector<Json> snapshots = storage::get_lineage_snapshot_store().list_snapshots(filter);
  return schemas::ApiResponse<Json>{.message = "Success", .data = Json(std::move(snapshots))}
      .to_json();
}

Json get_lineage_snapshot(const httplib::Request& req) {
  // Index 1 is the first captured part of the path; index 0 would be the whole match.
  std::optional<Json> snapshot = storage::get_lineage_snapshot_store().get_snapshot(req.matches[1]);
  // An unknown id is an ordinary envelope with code 404, not a thrown HttpError.
  if (!snapshot) {
    return schemas::ApiResponse<Json>{
        .success = false, .code = 404, .message = "Lineage snapshot not found"}
        .to_json();
  }
  return schemas::ApiResponse<Json>{.message = "Success", .data = std::move(*snapshot)}.to_json();
}

}  // namespace ostrel::server::api::routers::lineage
