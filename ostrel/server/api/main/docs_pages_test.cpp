// The API schema a client generator reads, and the two documentation pages as a browser shows
// them: headless Chromium (found on PATH, or named by OSTREL_CHROMIUM) loads each page from the
// server with no network beyond it, runs its scripts and hands back the page it built.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/api/main/app_test_server.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::main {
namespace {

namespace fs = std::filesystem;

class Documentation : public testing::AppServer {
 protected:
  Json schema() {
    auto res = client().Get("/openapi.json");
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(res);
    return body(res);
  }
};

// Every "$ref" under `value`.
void collect_refs(const Json& value, std::set<std::string>& out) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      // References can sit at any depth, so the walk goes on into every member; the set keeps a
      // repeated one once.
      if (key == "$ref" && item.is_string()) out.insert(item.get<std::string>());
      collect_refs(item, out);
    }
  } else if (value.is_array()) {
    for (const Json& item : value) collect_refs(item, out);
  }
}

// Each case is one operation of the schema, compared with its row; the loops after the table then
// check properties that must hold for all operations.
TEST_F(Documentation, TheSchemaDescribesBodiesParametersRepliesAndWhoMayCall) {
  struct Case {
    std::string method;
    std::string path;
    std::string body_type;  // the request body's media type; empty: none
    std::string body_ref;   // its schema's component; empty: described in place or none
    std::vector<std::string> parameters;  // path and query, in order
    std::string reply_ref;
    std::string access;  // part of the description
    bool token;          // behind the OAuth2 scheme
  };
  const std::string schemas = "#/components/schemas/";
  const std::vector<Case> cases = {
      {"post",
       "/api/analyze",
       "application/json",
       "AnalyzeRequest",
       {},
       "AnalyzeResponse",
       "Access: anyone, without a token.",
       false},
      {"post",
       "/api/v1/auth/login",
       "application/x-www-form-urlencoded",
       "",
       {},
       "ApiResponse_Token_",
       "anyone",
       false},
      {"get",
       "/api/v1/auth/users",
       "",
       "",
       {"role", "status", "search", "skip", "limit"},
       "ApiResponse_List_UserResponse__",
       "the permission user:read",
       true},
      {"post",
       "/api/v1/auth/users",
       "application/json",
       "UserCreate",
       {},
       "ApiResponse_UserResponse_",
       "the permission user:create",
       true},
      {"get",
       "/api/v1/auth/audit-log",
       "",
       "",
       {"user_id", "action", "resource_type", "skip", "limit"},
       "ApiResponse_List_AuditLogResponse__",
       "the role admin",
       true},
      {"put",
       "/api/v1/glossary/{term_id}",
       "application/json",
       "GlossaryTermUpdate",
       {"term_id"},
       "ApiResponse_GlossaryTermOut_",
       "Update an existing glossary term.\n\nAccess: a signed-in "
       "user.",
       true},
      {"get",
       "/api/projects/{project}/lineage",
       "",
       "",
       {"project", "fqn", "direction", "depth", "db_path"},
       "LineageQueryResponse",
       "signed-in",
       true},
      {"post",
       "/api/v1/datasources/upload",
       "multipart/form-data",
       "",
       {},
       "ApiResponse_FileUploadResponse_",
       "the permission asset:create",
       true},
      {"get", "/api/health", "", "", {}, "", "anyone", false},
  };
  const Json api = schema();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    // The lookups that follow read a const Json, where a missing key may not be indexed, so an
    // absent path ends the test here.
    ASSERT_TRUE(api["paths"].contains(c.path));
    const Json& operation = api["paths"][c.path][c.method];
    ASSERT_TRUE(operation.is_object());
    if (c.body_type.empty()) {
      EXPECT_FALSE(operation.contains("requestBody"));
    } else {
      const Json& content = operation["requestBody"]["content"];
      ASSERT_TRUE(content.contains(c.body_type)) << content;
      if (!c.body_ref.empty()) {
        EXPECT_EQ(content[c.body_type]["schema"]["$ref"], schemas + c.body_ref);
      }
    }
    std::vector<std::string> parameters;
    // An operation without parameters may leave the key out; the empty array then gives an empty
    // list, which matches a row with {}.
    for (const Json& parameter : operation.value("parameters", Json::array())) {
      parameters.push_back(parameter["name"]);
    }
    // Compares the whole list, so an extra, missing or reordered parameter fails as well.
    EXPECT_EQ(parameters, c.parameters);
    const Json& reply = operation["responses"]["200"]["content"]["application/json"]["schema"];
    if (c.reply_ref.empty()) {
      // An empty schema object says only that the reply is JSON, without naming a component.
      EXPECT_EQ(reply, Json::object());
    } else {
      EXPECT_EQ(reply["$ref"], schemas + c.reply_ref);
    }
    // A substring is enough: "anyone" is found in "Access: anyone, without a token."
    EXPECT_NE(operation.value("description", std::string()).find(c.access), std::string::npos)
        << operation["description"];
    // A missing or empty "security" list means the operation is open; a non-empty one means it
    // needs a token.
    EXPECT_EQ(!operation.value("security", Json::array()).empty(), c.token);
  }
  const Json& flow = api["components"]["securitySchemes"]["OAuth2PasswordBearer"];
  EXPECT_EQ(flow["type"], "oauth2");
  EXPECT_EQ(flow["flows"]["password"]["tokenUrl"], "/api/v1/auth/login");
  // Every reference leads to a component, and every operation says who may call it.
  std::set<std::string> refs;
  collect_refs(api["paths"], refs);
  // Components refer to one another too, so references are gathered from both places before being
  // checked.
  collect_refs(api["components"], refs);
  for (const std::string& ref : refs) {
    // Cuts the common prefix off, so "#/components/schemas/Token" is looked up as "Token".
    EXPECT_TRUE(api["components"]["schemas"].contains(ref.substr(schemas.size()))) << ref;
  }
  for (const auto& [path, item] : api["paths"].items()) {
    for (const auto& [method, operation] : item.items()) {
      EXPECT_TRUE(operation["responses"]["200"].contains("content")) << method << " " << path;
      EXPECT_NE(operation.value("description", std::string()).find("Access: "), std::string::npos)
          << method << " " << path;
    }
  }
}

TEST_F(Documentation, RecordComponentsCarryTypesDefaultsAndRequiredFields) {
  const Json components = schema()["components"]["schemas"];
  const Json& request = components["AnalyzeRequest"];
  // The array is compared whole: sql is the only required field, which fits dialect having a
  // default.
  EXPECT_EQ(request["required"], Json::array({"sql"}));
  EXPECT_EQ(request["properties"]["sql"]["type"], "string");
  EXPECT_EQ(request["properties"]["dialect"]["default"], "auto");
  EXPECT_EQ(request["properties"]["sql"]["description"], "SQL statement to analyze");
  EXPECT_EQ(components["UserCreate"]["required"], Json::array({"username", "email", "password"}));
  EXPECT_EQ(components["ColumnMetaInput"]["properties"]["is_nullable"]["type"], "boolean");
  // The data field is a choice between schemas, and the record's reference has to come first.
  EXPECT_EQ(components["ApiResponse_Token_"]["properties"]["data"]["anyOf"][0]["$ref"],
            "#/components/schemas/Token");
}

// "Authorize" runs the page's reply hook on the login's answer: a token is taken, a refused login
// becomes the OAuth2 flow's error, which the page reports, keeping no token.
// "Try it out" fills the body with the request's example: sent as it is, it gives lineage.
TEST_F(Documentation, TheAnalyzeExampleBodyGivesLineage) {
  const Json api = schema();
  const Json& body_schema =
      api["paths"]["/api/analyze"]["post"]["requestBody"]["content"]["application/json"]["schema"];
  const std::string ref = body_schema["$ref"];
  // Keeps what follows the last slash: "#/components/schemas/AnalyzeRequest" gives
  // "AnalyzeRequest".
  const Json& request = api["components"]["schemas"][ref.substr(ref.rfind('/') + 1)];
  ASSERT_TRUE(request.contains("example")) << request;
  const Json example = request["example"];
  // The example has to name a dialect of its own and not lean on the default.
  EXPECT_NE(example["dialect"], "auto");
  // Posted exactly as the schema gives it and without a token, since this route is open to anyone.
  auto res = client().Post("/api/analyze", example.dump(), "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json result = body(res);
  EXPECT_GE(result["edges"].size(), 1u) << res->body;
  EXPECT_TRUE(result["warnings"].empty()) << res->body;
}

// The reference page's bundle asks for no image from outside (the page's policy would block it).
TEST_F(Documentation, TheReferenceBundleAsksForNoOutsideImage) {
  auto res = client().Get("/redoc/redoc.standalone.js");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  // The size floor tells the real bundle from a short placeholder, in which the search for outside
  // images would find nothing either.
  EXPECT_GT(res->body.size(), 500'000u);
  EXPECT_EQ(res->body.find("src:\"http"), std::string::npos);
  // "data:," is an empty image carried in the address itself, so loading it needs no request.
  EXPECT_NE(res->body.find("src:\"data:,\""), std::string::npos);
}

// The asset types a parameter's description says need it: "Required when asset_type is a, b or
// c."
std::set<std::string> asset_types_needing(const std::string& description) {
  constexpr std::string_view PREFIX = "Required when asset_type is ";
  // A description in another form gives an empty set, meaning that no asset type is said to need
  // the parameter.
  if (!description.starts_with(PREFIX) || !description.ends_with(".")) return {};
  // Takes the text between the prefix and the final dot; the extra 1 is that dot.
  std::string list = description.substr(PREFIX.size(), description.size() - PREFIX.size() - 1);
  std::set<std::string> out;
  // Splits at the commas first and then at " or ": "a, b or c" gives "a" and "b or c", then "b"
  // and "c". A single type passes through both splits whole.
  for (const std::string& part : text::split(list, ", ")) {
    for (const std::string& type : text::split(part, " or ")) out.insert(type);
  }
  return out;
}

// The manifest's parameters say which asset types need them, and the route asks for just those.
TEST_F(Documentation, TheManifestDeclaresWhatEachAssetTypeNeeds) {
  // The user goes into the process-wide store that all tests share; the random id in the username
  // and address keeps it from clashing with others.
  const httplib::Headers signed_in = admin_headers("mf");
  std::map<std::string, std::set<std::string>> needing;  // parameter -> asset types
  const Json api = schema();
  for (const Json& parameter : api["paths"]["/api/v1/lineage/manifest"]["get"]["parameters"]) {
    needing[parameter["name"].get<std::string>()] =
        asset_types_needing(parameter.value("description", ""));
  }
  ASSERT_TRUE(needing.contains("table"));
  struct Case {
    std::string asset_type;
    std::vector<std::string> needed;
  };
  const std::vector<Case> cases = {
      {"database", {}},    {"schema", {"schema"}},           {"table", {"table"}},
      {"view", {"table"}}, {"materialized_view", {"table"}}, {"column", {"table", "column"}}};
  // A data source id in the form of one, so that no source needs registering.
  const std::string query = "/api/v1/lineage/manifest?datasource_id=" + uuid4() + "&asset_type=";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset_type);
    std::set<std::string> declared;
    // Turns the map round, from parameter -> types to the parameters of this one type. For
    // "column" both "table" and "column" are collected.
    for (const auto& [parameter, types] : needing) {
      if (types.contains(c.asset_type)) declared.insert(parameter);
    }
    EXPECT_EQ(declared, std::set<std::string>(c.needed.begin(), c.needed.end()));
    // First asks without the needed parameters. The message must speak of something required
    // exactly when the case lists a parameter, so "database" must not be refused that way.
    auto without = client().Get(query + c.asset_type, signed_in);
    ASSERT_TRUE(without);
    const std::string refused = body(without)["message"];
    EXPECT_EQ(refused.find("required") != std::string::npos, !c.needed.empty()) << refused;
    std::string given = query + c.asset_type;
    for (const std::string& parameter : c.needed) {
      // The refusal has to name each needed parameter. The same loop builds the complete request,
      // which for "column" ends in "&asset_type=column&table=x&column=x".
      EXPECT_NE(refused.find(parameter), std::string::npos) << refused;
      given += "&" + parameter + "=x";
    }
    auto with = client().Get(given, signed_in);
    ASSERT_TRUE(with);
    EXPECT_EQ(body(with)["message"], "Success") << with->body;
  }
}

TEST_F(Documentation, AuthorizeTakesATokenAndReportsARefusedLogin) {
  const std::string page = client().Get("/docs")->body;
  const std::size_t begin = page.find("function tokenReply(");
  ASSERT_NE(begin, std::string::npos);
  // Cuts the function out of the page, up to the first closing brace that stands alone at the
  // start of a line. The + 2 keeps the line break and the brace. Braces inside the function must
  // therefore stay indented, or the cut comes too early.
  const std::string hook = page.substr(begin, page.find("\n}\n", begin) + 2 - begin);
  // What the login answers a wrong password (a login here would bind the process-wide user store
  // to this test's data directory).
  const Json refused = {{"success", false},
                        {"code", 401},
                        {"message", "Incorrect username or password"},
                        {"data", nullptr}};
  const Json granted = {{"success", true},
                        {"code", 0},
                        {"message", "Login successful"},
                        {"data", {{"access_token", "abc"}, {"token_type", "bearer"}}}};
  const fs::path script = temp_.path() / "hook.js";
  // Runs the page's own function in node on both replies. It takes an object with the body and
  // returns one whose data is JSON text; the script prints the parsed results as one array, the
  // granted login first and the refused one second.
  std::ofstream(script) << hook << "\nconst replies = [" << granted.dump() << ", " << refused.dump()
                        << "];\nconsole.log(JSON.stringify(replies.map((body) => "
                           "JSON.parse(tokenReply({body}).data))));\n";
  FILE* node = popen(("node " + script.string()).c_str(), "r");
  ASSERT_NE(node, nullptr);
  std::string out;
  // Reads to the end of the output before pclose, so node cannot block on a full pipe. A line
  // longer than the buffer arrives in several pieces and is joined again.
  for (char buffer[4096]; std::fgets(buffer, sizeof buffer, node) != nullptr;) out += buffer;
  // pclose gives the shell's wait status, which is also non-zero when node is not installed.
  ASSERT_EQ(pclose(node), 0) << "node (scripts/setup installs it) failed: " << out;
  const Json seen = Json::parse(out);
  EXPECT_EQ(seen[0]["access_token"], "abc");
  // The refused reply must turn into an OAuth2 error object, with the envelope's message as its
  // description and no token key at all.
  EXPECT_FALSE(seen[1].contains("access_token")) << seen[1];
  EXPECT_EQ(seen[1]["error"], "invalid_grant");
  EXPECT_EQ(seen[1]["error_description"], "Incorrect username or password");
}

// The browser on PATH, or the one OSTREL_CHROMIUM names.
std::string chromium() {
  // An empty variable counts as unset, and the search goes on along PATH.
  if (const char* named = std::getenv("OSTREL_CHROMIUM"); named != nullptr && *named != '\0') {
    return named;
  }
  // getenv returns null when PATH is unset, and a string cannot be built from null, hence the
  // empty text.
  std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');) {
    // Both names are tried in one directory before the next, so the order of PATH decides before
    // the order of the names.
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path candidate = fs::path(dir) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return {};
}

// The page as the browser built it once its scripts ran, or empty after two minutes.
std::string rendered(const std::string& browser, const std::string& url, const fs::path& work) {
  const fs::path profile = work / "profile";
  const fs::path dom = work / "dom.html";
  // Each page starts from an empty profile, so nothing cached or stored by the page before can
  // stand in for a request.
  fs::remove_all(profile);
  fs::create_directories(profile);
  // The virtual time budget lets the page's timers run ahead by up to 20 seconds before the page
  // is written out. --dump-dom prints the result to standard output, which the child sends to a
  // file, and the network log is what requests_off reads later.
  std::vector<std::string> args = {browser,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile.string(),
                                   "--virtual-time-budget=20000",
                                   "--log-net-log=" + (work / "netlog.json").string(),
                                   "--dump-dom",
                                   url};
  // Chromium starts as root only without its sandbox; users' runs keep it.
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  const pid_t pid = fork();
  // The child only redirects its output and becomes the browser. It must not return from this
  // block, or a second copy of the test program would go on running.
  if (pid == 0) {
    FILE* out = std::fopen(dom.c_str(), "w");
    FILE* err = std::fopen((work / "chromium.log").c_str(), "w");
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    // The pointers refer to the strings in args, which stay unchanged until execv; the list must
    // end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int status = 0;
  // WNOHANG makes waitpid return 0 while the browser still runs; its process id, or -1 on an
  // error, ends the loop.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that it does not remain as a zombie process.
      waitpid(pid, &status, 0);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A browser that did not start leaves an empty file, so the caller sees the same empty text as
  // after a timeout.
  std::ifstream in(dom);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The addresses the last page asked for (its requests in the browser's network log carry the
// page's origin as their initiator, the browser's own requests do not) that lie off `origin`.
std::set<std::string> requests_off(const std::string& origin, const fs::path& work) {
  std::ifstream in(work / "netlog.json");
  const Json log = Json::parse(in, nullptr, false);
  std::set<std::string> out;
  // A missing or cut-off log does not parse to an object. The placeholder entry makes the caller's
  // comparison with the empty set fail, since no evidence is not the same as no requests.
  if (!log.is_object()) return {"no network log"};
  for (const Json& event : log.value("events", Json::array())) {
    const Json params = event.value("params", Json::object());
    // Events without an initiator or address are passed over, as the defaults given to value()
    // differ from any page origin.
    if (params.value("initiator", "") != origin || !params.contains("url")) continue;
    const std::string url = params["url"];
    if (!url.starts_with(origin + "/")) out.insert(url);
  }
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Moves on by one character after a match, so overlapping matches count as well: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(Documentation, BothPagesRenderEveryOperationInABrowser) {
  const std::string browser = chromium();
  ASSERT_FALSE(browser.empty()) << "no chromium on PATH (scripts/setup installs it)";
  std::size_t operations = 0;
  std::vector<std::string> ids;
  const Json api = schema();
  for (const auto& [path, item] : api["paths"].items()) {
    for (const auto& [method, operation] : item.items()) {
      ++operations;
      // Counted separately from the operations, since an operation may come without an id and the
      // two pages are measured by different totals.
      if (operation.contains("operationId")) ids.push_back(operation["operationId"]);
    }
  }
  struct Case {
    std::string page;
    std::string per_operation;       // what the page shows once for each operation
    std::vector<std::string> shown;  // and some of the operations themselves
  };
  // Each marker must appear once per operation in the finished page. The space before id in the
  // second one keeps it from matching an attribute whose name merely ends in "id".
  const std::vector<Case> cases = {
      {"/docs",
       "class=\"opblock-summary-path\"",
       {"data-path=\"/api/analyze\"", "data-path=\"/api/v1/auth/login\"", "Authorize",
        "data-path=\"/api/v1/glossary/{term_id}\""}},
      {"/redoc",
       " id=\"operation/",
       {"id=\"operation/analyze_sql\"", "id=\"operation/login\"", "/api/v1/glossary/{term_id}",
        "OAuth2PasswordBearer"}},
  };
  // Has the form of a browser origin, without a slash at the end, because requests_off compares it
  // with the initiator in the network log.
  const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // All pages share one work folder, and the next run replaces the network log, so requests_off
    // has to be called before another page is rendered.
    const std::string dom = rendered(browser, origin + c.page, temp_.path());
    ASSERT_FALSE(dom.empty());
    // The first page shows a row for every operation, while the second builds its anchors from the
    // operation ids and is compared with their number.
    const std::size_t expected = c.page == "/docs" ? operations : ids.size();
    EXPECT_EQ(occurrences(dom, c.per_operation), expected);
    for (const std::string& part : c.shown) {
      EXPECT_NE(dom.find(part), std::string::npos) << part;
    }
    // Without an icon link a browser asks for /favicon.ico by itself.
    EXPECT_NE(dom.find("<link rel=\"icon\""), std::string::npos);
    EXPECT_EQ(requests_off(origin, temp_.path()), std::set<std::string>());
  }
}

}  // namespace
}  // namespace ostrel::server::api::main
