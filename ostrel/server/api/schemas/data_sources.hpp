#pragma once
// Registered data sources on the wire, the requests that create, change and test them, and the
// replies of a connection test and a database-file upload.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/catalog/models/data_source_status.hpp"
#include "ostrel/catalog/models/data_source_type.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::server::api::schemas {

// Has no password field: a stored password never leaves the server in it.
struct DataSourceOut {
  static constexpr std::string_view DESCRIPTION = "Data source output model (without password).";

  std::string id{};                                               // required
  std::string name{};                                             // required
  catalog::DataSourceType type = catalog::DataSourceType::MYSQL;  // required
  std::string host{};                                             // required
  std::int64_t port = 0;                                          // required
  std::string database{};                                         // required
  std::optional<std::string> username{};
  catalog::DataSourceStatus status = catalog::DataSourceStatus::UNKNOWN;  // required
  std::optional<timeutil::TimePoint> last_connected_at{};
  Json connection_params = Json::object();
  std::optional<std::string> created_by{};
  std::string created_at{};  // required, already rendered
  std::string updated_at{};  // required, already rendered
  std::int64_t version = 0;  // required

  static DataSourceOut from_json(const Json& input);
  Json to_json() const;
};

struct DataSourceCreate {
  static constexpr std::string_view DESCRIPTION = "Request to create a data source.";

  std::string name{};                                             // required
  catalog::DataSourceType type = catalog::DataSourceType::MYSQL;  // required
  std::string host{};
  std::int64_t port = 0;
  std::string database{};  // required
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  Json connection_params = Json::object();

  static DataSourceCreate from_json(const Json& input);
  Json to_json() const;
};

// A null or absent field leaves the stored value as it is; type and status cannot change here.
struct DataSourceUpdate {
  static constexpr std::string_view DESCRIPTION = "Request to update a data source.";

  std::optional<std::string> name{};
  std::optional<std::string> host{};
  std::optional<std::int64_t> port{};
  std::optional<std::string> database{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<Json> connection_params{};

  static DataSourceUpdate from_json(const Json& input);
  Json to_json() const;
};

struct TestConnectionRequest {
  static constexpr std::string_view DESCRIPTION = "Request to test a data source connection.";

  catalog::DataSourceType type = catalog::DataSourceType::MYSQL;  // required
  std::string host{};
  std::int64_t port = 0;
  std::string database{};  // required
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  Json connection_params = Json::object();

  static TestConnectionRequest from_json(const Json& input);
  Json to_json() const;
};

struct TestConnectionResponse {
  static constexpr std::string_view DESCRIPTION = "Response for connection test.";

  bool success = false;   // required
  std::string message{};  // required
  std::optional<double> latency_ms{};

  static TestConnectionResponse from_json(const Json& input);
  Json to_json() const;
};

struct FileUploadResponse {
  static constexpr std::string_view DESCRIPTION = "Response for file upload.";

  std::string filename{};  // required
  std::string filepath{};  // required
  std::int64_t size = 0;   // required

  static FileUploadResponse from_json(const Json& input);
  Json to_json() const;
};

}  // namespace ostrel::server::api::schemas
