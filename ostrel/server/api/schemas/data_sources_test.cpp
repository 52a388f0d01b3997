/*
 * Checks the data source schemas by reading JSON bodies and comparing the struct, its written form
 * or the failing field paths. The cases centre on what a client can leave out, how null differs
 * from an empty object, which type and status texts are accepted, and that a stored password does
 * not reach the output. Bodies are built inline, so a test can be changed without touching
 * another.
 */
#include "ostrel/server/api/schemas/data_sources.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

TEST(DataSourceCreate, NameTypeAndDatabaseAloneTakeTheDefaults) {
  auto create = DataSourceCreate::from_json({{"name", "dw"}, {"type", "mysql"}, {"database", "d"}});
  // Comparing the complete object pins the defaults and also that unset username and password
  // appear as null.
  EXPECT_EQ(create.to_json(), Json::parse(R"({"name": "dw", "type": "mysql", "host": "", "port": 0,
      "database": "d", "username": null, "password": null, "connection_params": {}})"));
  EXPECT_THAT(failed_fields([] {
                DataSourceCreate::from_json({{"name", "dw"}, {"type", "mysql"}});
              }),
              ElementsAre("database"));
  // A port of 3306.0 is refused although its value is whole: an integer field does not take a
  // floating-point number.
  EXPECT_THAT(failed_fields([] {
                DataSourceCreate::from_json(
                    {{"name", "dw"}, {"type", "mysql"}, {"database", "d"}, {"port", 3306.0}});
              }),
              ElementsAre("port"));
}

// The wire text and the enum member differ here: "postgres" gives POSTGRESQL, while "POSTGRESQL"
// itself is not a valid text.
TEST(TestConnectionRequest, TypeIsTheValueTextNotTheMemberName) {
  auto request = TestConnectionRequest::from_json({{"type", "postgres"}, {"database", "d"}});
  EXPECT_EQ(request.type, catalog::DataSourceType::POSTGRESQL);
  EXPECT_THAT(failed_fields([] {
                TestConnectionRequest::from_json({{"type", "POSTGRESQL"}, {"database", "d"}});
              }),
              ElementsAre("type"));
}

TEST(DataSourceUpdate, AbsentAndNullFieldsStayUnset) {
  auto none = DataSourceUpdate::from_json(Json::object());
  // With nothing sent, the seven fields are still written, all null.
  EXPECT_EQ(none.to_json(), Json::parse(R"({"name": null, "host": null, "port": null,
      "database": null, "username": null, "password": null, "connection_params": null})"));
  auto password = DataSourceUpdate::from_json({{"password", "p"}});
  EXPECT_EQ(password.password, "p");
  // Setting one field must not set others, or an update meant for the password would overwrite
  // stored values.
  EXPECT_FALSE(password.name || password.host || password.port || password.connection_params);
  // Null means no change, whereas the empty object in the next check is a real value to store.
  EXPECT_FALSE(DataSourceUpdate::from_json({{"connection_params", nullptr}}).connection_params);
  EXPECT_EQ(DataSourceUpdate::from_json({{"connection_params", Json::object()}}).connection_params,
            Json::object());
}

TEST(DataSourceOut, WritesNoPasswordAndRendersTheConnectionTime) {
  // Shaped like a stored record: it has a password, which DataSourceOut does not declare, and
  // lacks username, connection_params and created_by.
  Json stored = {
      {"id", "1"},          {"name", "dw"},         {"type", "oceanbase_oracle"},
      {"host", "h"},        {"port", 1521},         {"database", "d"},
      {"status", "online"}, {"password", "s3cr3t"}, {"last_connected_at", "2024-05-01T10:00:00Z"},
      {"created_at", "c"},  {"updated_at", "u"},    {"version", 3}};
  Json form = DataSourceOut::from_json(stored).to_json();
  // Twelve keys went in; dropping password leaves 11, and the three absent optional fields bring
  // the output to 14.
  EXPECT_EQ(form.size(), 14u);
  EXPECT_FALSE(form.contains("password"));
  EXPECT_EQ(form["last_connected_at"], "2024-05-01T10:00:00+00:00");
  EXPECT_TRUE(form["username"].is_null());
  // Changes the shared body after the good read, so status is the only field that can fail.
  stored["status"] = "ONLINE";
  EXPECT_THAT(failed_fields([&] { DataSourceOut::from_json(stored); }), ElementsAre("status"));
}

TEST(ConnectionReplies, ReadTheirFields) {
  auto tested = TestConnectionResponse::from_json({{"success", true}, {"message", "ok"}});
  EXPECT_TRUE(tested.to_json()["latency_ms"].is_null());
  // The integer 12 is accepted for a floating-point field, the reverse of the port case above.
  EXPECT_EQ(
      TestConnectionResponse::from_json({{"success", false}, {"message", "no"}, {"latency_ms", 12}})
          .latency_ms,
      12.0);
  // A file's size may pass 2 GiB.
  auto upload = FileUploadResponse::from_json(
      {{"filename", "a.db"}, {"filepath", "/d/a.db"}, {"size", 5'000'000'000LL}});
  EXPECT_EQ(upload.to_json()["size"], 5'000'000'000LL);
}

}  // namespace
}  // namespace ostrel::server::api::schemas
