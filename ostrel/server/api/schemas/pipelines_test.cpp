/*
 * Checks the defaults, refusals and written form of the pipeline records through from_json and
 * to_json. The bodies hold little more than the required fields, so the other values in the result
 * must come from the member initialisers in the header. Refusals are compared as lists of failed
 * field paths, which also proves that no further field was reported.
 */
#include "ostrel/server/api/schemas/pipelines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/models/test_validation.hpp"

namespace ostrel::server::api::schemas {
namespace {

using lineage::test_support::failed_fields;
using ::testing::ElementsAre;

TEST(PipelineCreate, RequiredFieldsAloneTakeTheDefaults) {
  auto create =
      PipelineCreate::from_json({{"name", "n"}, {"dataSourceId", "ds"}, {"templateId", "tp"}});
  // Comparing the whole object catches a missing or surplus key as well as a wrong value. The
  // schedule must appear as null and config as an empty object.
  EXPECT_EQ(create.to_json(), Json::parse(R"({"name": "n", "description": "", "dataSourceId": "ds",
      "templateId": "tp", "schedule": null, "config": {}})"));
}

TEST(PipelineCreate, RefusesMissingTemplateAndNullDescription) {
  EXPECT_THAT(failed_fields([] {
                PipelineCreate::from_json({{"name", "n"}, {"dataSourceId", "d"}});
              }),
              ElementsAre("templateId"));
  // An absent description would become an empty string, but an explicit null is a failure, because
  // the field is not optional.
  EXPECT_THAT(
      failed_fields([] {
        PipelineCreate::from_json(
            {{"name", "n"}, {"dataSourceId", "d"}, {"templateId", "t"}, {"description", nullptr}});
      }),
      ElementsAre("description"));
}

TEST(PipelineOut, AlwaysWritesTheOptionalTimesAsNull) {
  auto pipeline = PipelineOut::from_json({{"id", "p"},
                                          {"name", "n"},
                                          {"description", ""},
                                          {"dataSourceId", "d"},
                                          {"templateId", "t"},
                                          {"createdAt", "c"},
                                          {"updatedAt", "u"}});
  Json form = pipeline.to_json();
  EXPECT_EQ(form["status"], "idle");
  for (const char* key : {"schedule", "lastRunAt", "nextRunAt", "createdBy"}) {
    // The presence check must come first and stop the test: operator[] on a non-const Json inserts
    // a missing key as null, so the is_null check alone would pass for a key that was never
    // written.
    ASSERT_TRUE(form.contains(key)) << key;
    EXPECT_TRUE(form[key].is_null()) << key;
  }
}

// Null in the written form stands for "keep the value", so four nulls mean that no change was
// requested.
TEST(PipelineUpdate, EmptyBodyChangesNothing) {
  EXPECT_EQ(
      PipelineUpdate::from_json(Json::object()).to_json(),
      Json::parse(R"({"name": null, "description": null, "schedule": null, "config": null})"));
}

TEST(PipelineRunOut, DurationTakesIntegersAndCountsDefaultToZero) {
  auto run = PipelineRunOut::from_json({{"id", "r"},
                                        {"pipelineId", "p"},
                                        {"status", "running"},
                                        {"startedAt", "s"},
                                        {"duration", 3}});
  // The body holds the integer 3; the optional double must hold 3.0 and not be refused for its
  // JSON type.
  EXPECT_EQ(run.duration, 3.0);
  EXPECT_EQ(run.assetsExtracted, 0);
  EXPECT_TRUE(run.to_json()["completedAt"].is_null());
  // The template body leaves extractorConfig out, and the reply must still carry an object, not
  // null.
  EXPECT_EQ(PipelineTemplateOut::from_json({{"id", "t"},
                                            {"name", "n"},
                                            {"description", "d"},
                                            {"type", "x"},
                                            {"sourceType", "mysql"}})
                .to_json()["extractorConfig"],
            Json::object());
}

}  // namespace
}  // namespace ostrel::server::api::schemas
