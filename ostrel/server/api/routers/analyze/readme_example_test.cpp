// The README's example of inline table schemas, posted as a user would copy it.
#include <string>

#include "ostrel/server/api/routers/test_server.hpp"
#include "ostrel/util/testing/source_files.hpp"

namespace ostrel::server::api::routers {
namespace {

// The first ```json block after the paragraph that introduces `table_schemas`.
std::string readme_table_schemas_example() {
  const std::string readme = test_support::source_text("README.md");
  const std::size_t paragraph = readme.find("`table_schemas` (optional)");
  if (paragraph == std::string::npos) return "";
  const std::size_t open = readme.find("```json\n", paragraph);
  if (open == std::string::npos) return "";
  const std::size_t start = open + 8;
  return readme.substr(start, readme.find("```", start) - start);
}

class ReadmeExample : public testing::RouteServer {};

TEST_F(ReadmeExample, InlineSchemasOfTheReadmeExpandTheStar) {
  const std::string example = readme_table_schemas_example();
  ASSERT_FALSE(example.empty()) << "README.md should show a ```json example of table_schemas";
  const Json request = Json::parse(example);
  auto res = post_json("/api/analyze", request);
  ASSERT_EQ(res->status, 200) << res->body;
  bool amount_reaches_report = false;
  const Json graph = body(res);
  for (const Json& edge : graph["edges"]) {
    amount_reaches_report |= edge["target_id"] == "report.amount";
  }
  EXPECT_TRUE(amount_reaches_report) << res->body;

  // What the README says of a list, and of a column without its name.
  Json as_list = request;
  as_list["table_schemas"] = Json::array();
  EXPECT_EQ(post_json("/api/analyze", as_list)->status, 422);
  Json nameless = request;
  nameless["table_schemas"]["orders"]["columns"][0].erase("name");
  EXPECT_EQ(post_json("/api/analyze", nameless)->status, 422);
}

}  // namespace
}  // namespace ostrel::server::api::routers
