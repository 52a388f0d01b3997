// Event schedules and CREATE SERVER records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// Hands the extractor the index of the first EVENT token and returns whatever comes of it, so a
// later event in the same script is not tried. The word is matched in two exact spellings, all
// capitals or all small letters, and a case written "Event" would end as nullopt without reaching
// the extractor.
std::optional<Json> schedule_of(std::string_view script) {
  std::vector<sqlkit::Token> tokens = sqlkit::tokenize(script, "mysql");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text == "EVENT" || tokens[i].text == "event") {
      std::optional<protocol::EventSchedule> schedule =
          MysqlParser::extract_event_schedule(tokens, i);
      if (!schedule) return std::nullopt;
      return protocol::to_json(*schedule);
    }
  }
  return std::nullopt;
}

TEST(MysqlEventSchedule, ClausesGiveTheirRecord) {
  // Each expected text shows how the clause is rebuilt from tokens joined by single blanks:
  // "now()" comes back as "now ( )". EVERY, STARTS and ENDS come out in capitals even from a
  // lower-case script, while words such as "hour" keep their spelling. ON COMPLETION and DISABLE
  // end the schedule text. STARTS without EVERY or AT gives no record, and in the last case the ON
  // SCHEDULE after the semicolon must not be credited to the ALTER EVENT before it.
  const std::pair<std::string, std::string> cases[] = {
      {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY STARTS CURRENT_TIMESTAMP DO SELECT 1",
       R"({"schedule_type":"periodic","schedule_text":"EVERY 1 DAY STARTS CURRENT_TIMESTAMP","schedule_interval":"1 DAY"})"},
      {"CREATE EVENT e ON SCHEDULE AT CURRENT_TIMESTAMP + INTERVAL 1 HOUR ON COMPLETION "
       "PRESERVE DO SELECT 1",
       R"({"schedule_type":"one_time","schedule_text":"AT CURRENT_TIMESTAMP + INTERVAL 1 HOUR","schedule_at":"CURRENT_TIMESTAMP + INTERVAL 1 HOUR"})"},
      {"create event e on schedule every 2 hour starts now() ends now() + interval 1 day "
       "disable do select 1",
       R"({"schedule_type":"periodic","schedule_text":"EVERY 2 hour STARTS now ( ) ENDS now ( ) + interval 1 day","schedule_interval":"2 hour"})"},
      {"ALTER EVENT e ON SCHEDULE EVERY 5 MINUTE;",
       R"({"schedule_type":"periodic","schedule_text":"EVERY 5 MINUTE","schedule_interval":"5 MINUTE"})"},
      {"CREATE EVENT e ON SCHEDULE STARTS CURRENT_TIMESTAMP DO SELECT 1", "null"},
      {"ALTER EVENT e RENAME TO e2; CREATE TABLE t (a INT) ON SCHEDULE EVERY 1 DAY", "null"},
  };
  for (const auto& [script, expected] : cases) {
    std::optional<Json> schedule = schedule_of(script);
    // A missing schedule is compared as the string "null", so both kinds of case share one table.
    // The comparison is on dumped text, which makes key order part of what is tested.
    EXPECT_EQ(schedule ? schedule->dump() : "null", expected) << script;
  }
}

// Both a script without a SERVER token and a refused record come back as an empty Json, which
// dumps as "null". The extractor is called without a password range, so only the record is tested
// here.
Json server_of(std::string_view script) {
  std::vector<sqlkit::Token> tokens = sqlkit::tokenize(script, "mysql");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].text == "SERVER" || tokens[i].text == "server") {
      std::optional<protocol::ServerDefinition> record = MysqlParser::extract_server_def(tokens, i);
      return record ? protocol::to_json(*record) : Json();
    }
  }
  return Json();
}

TEST(MysqlServerDef, OptionsInRecordOrderWithThePasswordMasked) {
  // The record has its own field order whatever the script's order, and PROTOCOL has no field in
  // it. The short cases fix the edges: HOST without a value is left out, a missing comma after a
  // quoted value is tolerated, the later of two HOST options wins, a quoted wrapper leaves the
  // wrapper empty, and a missing or quoted server name gives no record.
  const std::pair<std::string, std::string> cases[] = {
      {"CREATE SERVER s1 FOREIGN DATA WRAPPER mysql OPTIONS (USER 'reader', HOST 'dbhost', "
       "DATABASE 'sales', PORT 3306);",
       R"({"name":"s1","wrapper":"mysql","host":"dbhost","port":"3306","database":"sales","user":"reader"})"},
      {"create server s1 foreign data wrapper MySQL options (host 'dbhost', protocol 'tcp')",
       R"({"name":"s1","wrapper":"MySQL","host":"dbhost"})"},
      {"CREATE SERVER s FOREIGN DATA WRAPPER mysql OPTIONS (USER 'u', PASSWORD 'secret', HOST "
       "'h')",
       R"({"name":"s","wrapper":"mysql","host":"h","user":"u","password":"********"})"},
      {"CREATE SERVER s OPTIONS (HOST, PORT 1)", R"({"name":"s","wrapper":"","port":"1"})"},
      {"CREATE SERVER s OPTIONS (HOST 'a' PORT 2)",
       R"({"name":"s","wrapper":"","host":"a","port":"2"})"},
      {"CREATE SERVER s OPTIONS (HOST 'a', HOST 'b')", R"({"name":"s","wrapper":"","host":"b"})"},
      {"CREATE SERVER s FOREIGN DATA WRAPPER 'w'", R"({"name":"s","wrapper":""})"},
      {"CREATE SERVER", "null"},
      {"CREATE SERVER 's'", "null"},
  };
  for (const auto& [script, expected] : cases) {
    EXPECT_EQ(server_of(script).dump(), expected) << script;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
