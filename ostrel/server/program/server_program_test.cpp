/*
 * Runs the server binary named by OSTREL_SERVER as a child process and checks what an operator
 * sees: exit status, printed text, files on disk and replies over HTTP. The first two tests call
 * the parsing and formatting functions directly; the rest use a fixture with a fresh temporary
 * directory per test, into which the child's data, static files and HOME are pointed. A serving
 * test picks a free port, starts the child, polls the health route until it answers, sends a
 * signal and then reads exit status and output. The recovery tests also open the SQLite and graph
 * stores themselves, to plant state before a start or to inspect it after a stop.
 */
#include "ostrel/server/program/server_program.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"
#include "ostrel/storage/kuzu_backend/test_graphs.hpp"
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::program {
namespace {
namespace fs = std::filesystem;

// The accepted texts show base ten throughout: "08080" is 8080 despite its leading zero, while
// "0x10" is refused. An underscore counts only between two digits, so "1_000" passes and "_1",
// "1_" and "1__0" do not. A sign alone or blank text gives no value, not zero.
TEST(PythonInt, ReadsWhatIntReads) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      {"8000", 8000},
      {"08080", 8080},
      {" 9000 ", 9000},
      {"\t+7\n", 7},
      {"-1", -1},
      {"1_000", 1000},
      {"80a", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1__0", std::nullopt},
      {"_1", std::nullopt},
      {"1_", std::nullopt},
      {"0x10", std::nullopt},
      {"1.0", std::nullopt},
      {"+", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(python_int(text), expected) << text;
}

TEST(StartLine, PutsHostAndPortBetweenTheFixedTexts) {
  EXPECT_EQ(start_line("127.0.0.1", 9100),
            "\n启动服务：http://127.0.0.1:9100  （浏览器访问该地址即可）\n");
}

// A port nothing listens on: bound once by the kernel's choice, then closed.
int free_port() {
  // The address keeps port 0 from its zero initialisation, which makes the kernel choose a port on
  // bind; getsockname then reads the choice back, in network byte order.
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  close(sock);
  return ntohs(address.sin_port);
}

// The program as a child process with its output in a file.
class ServerProcess {
 public:
  // Forks and returns in the parent at once, so the caller must poll before expecting an answer.
  // `work` has to exist already, because the child opens its output file there and does not make
  // the directory.
  ServerProcess(const fs::path& work, std::map<std::string, std::string> env,
                std::vector<std::string> args = {})
      : output_(work / "out.txt") {
    pid_ = fork();
    if (pid_ == 0) {
      // Clears what the test runner may have exported, so that these five come from `env` or are
      // unset. The clearing must precede the setenv loop, or it would wipe the test's own values.
      for (const char* name : {"OSTREL_HOST", "OSTREL_PORT", "OSTREL_DATA_DIR", "OSTREL_STATIC_DIR",
                               "OSTREL_LOG_LEVEL"}) {
        unsetenv(name);
      }
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      FILE* out = std::fopen(output_.c_str(), "w");
      // Standard output and standard error share one open file and thus one write position:
      // neither overwrites the other, and the tests can compare the order of log lines and start
      // line.
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
      const char* program = std::getenv("OSTREL_SERVER");
      std::vector<char*> argv{const_cast<char*>(program)};
      for (std::string& arg : args) argv.push_back(arg.data());
      // execv reads arguments up to a null pointer, and the first entry is the program's own path.
      // The strings in `args` stay alive because a successful execv replaces the whole process.
      argv.push_back(nullptr);
      execv(program, argv.data());
      // Reached only when execv fails. _exit ends the child without running the exit handlers or
      // flushing the stdio buffers copied from the test process, and 127 is none of the statuses
      // the tests expect.
      _exit(127);
    }
  }
  // A failed ASSERT leaves the test early with the child still running; it is killed and reaped
  // here so that it holds no port or data directory during later tests.
  ~ServerProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      wait();
    }
  }

  // Blocks with no time limit until the child ends. A normal exit gives its own status, a death by
  // signal 128 plus the number, so SIGKILL (9) gives 137. Setting `waited_` keeps the destructor
  // from signalling a process id that the kernel may have given to another process.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Only sends the signal; call wait() afterwards before relying on the process being gone.
  void signal(int number) const { kill(pid_, number); }
  // Reads the file afresh on each call, so it also works on a running child and then gives what
  // has been written so far.
  std::string output() const {
    std::ifstream in(output_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
  bool waited_ = false;
};

class ServerProgram : public ::testing::Test {
 protected:
  // The data directory is only named here, not created, which lets tests check whether the server
  // made it. HOME moves the `.ostrel` log folder into the temporary directory as well.
  std::map<std::string, std::string> env(int port) const {
    return {{"OSTREL_HOST", "127.0.0.1"},
            {"OSTREL_PORT", std::to_string(port)},
            {"OSTREL_DATA_DIR", (temp_.path() / "data").string()},
            {"OSTREL_STATIC_DIR", (temp_.path() / "frontend").string()},
            {"HOME", temp_.path().string()}};
  }
  // Tries up to 100 times with a pause of 50 ms, so a server that refuses connections is given up
  // after about 5 seconds. It does not notice a child that has already exited; that too ends in
  // false.
  static bool answers_health(int port) {
    httplib::Client client("127.0.0.1", port);
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (auto res = client.Get("/api/health"); res && res->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // With the administrator the tests log in as.
  std::map<std::string, std::string> admin_env(int port) const {
    auto values = env(port);
    // admin_token() logs in with this same text, so the two must change together.
    values["OSTREL_ADMIN_PASSWORD"] = "admin-pw-1";
    return values;
  }
  // The output of a server that started, answered and stopped on SIGINT with 0; its files go
  // to `work`.
  std::string serve_once(const fs::path& work) const {
    fs::create_directories(work);
    const int port = free_port();
    ServerProcess server(work, env(port));
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns a string. On failure the run goes on to the signal and the wait.
    EXPECT_TRUE(answers_health(port)) << server.output();
    server.signal(SIGINT);
    EXPECT_EQ(server.wait(), 0);
    return server.output();
  }

  // Shared by all servers a test starts, which is how a later one finds the data an earlier one
  // left.
  ostrel::test_support::TempDir temp_;
};

TEST_F(ServerProgram, BadPortExits1BeforeAnyLogFile) {
  // The empty string shows that a port set to nothing is an error and does not fall back to the
  // default. The port 0 given to env() is a filler, replaced before the start.
  for (const char* port : {"80a", ""}) {
    auto settings = env(0);
    settings["OSTREL_PORT"] = port;
    ServerProcess server(temp_.path(), settings);
    EXPECT_EQ(server.wait(), 1) << port;
    EXPECT_NE(server.output().find("invalid literal for int() with base 10"), std::string::npos);
    // The log folder's absence shows that the port is checked before logging is set up.
    EXPECT_FALSE(fs::exists(temp_.path() / ".ostrel")) << port;
  }
}

TEST_F(ServerProgram, HelpNamesTheEnvironmentAndStartsNothing) {
  const int port = free_port();
  ServerProcess server(temp_.path(), env(port), {"--help"});
  EXPECT_EQ(server.wait(), 0);
  const std::string output = server.output();
  // rfind with position 0 can match only at the very start, so this tests that the output begins
  // with the usage line.
  EXPECT_EQ(output.rfind("usage: ostrel-server", 0), 0u) << output;
  for (const char* name : {"OSTREL_HOST", "OSTREL_PORT", "OSTREL_LOG_LEVEL", "OSTREL_DATA_DIR",
                           "OSTREL_STATIC_DIR", "OSTREL_ADMIN_PASSWORD", "OSTREL_SECRET_KEY",
                           "OSTREL_ENCRYPTION_KEY", "OSTREL_ANALYZE_MEMORY_BUDGET_BYTES"}) {
    // The line break and indent before the name and the space after it make this match a whole
    // entry, not a mention inside another entry's text.
    EXPECT_NE(output.find(std::string("\n  ") + name + " "), std::string::npos) << name;
  }
  EXPECT_EQ(output.find("启动服务"), std::string::npos);
  EXPECT_FALSE(fs::exists(temp_.path() / "data"));
  EXPECT_FALSE(fs::exists(temp_.path() / ".ostrel"));
}

TEST_F(ServerProgram, AnyOtherArgumentIsRefusedWithTheUsageLine) {
  // In the last case `--help` comes with a second argument and is itself reported as unrecognized,
  // with status 2: it is honoured only when it stands alone.
  const std::vector<std::vector<std::string>> cases = {
      {"--port", "9000"}, {"-x"}, {"serve"}, {"--help", "extra"}};
  for (const auto& args : cases) {
    ServerProcess server(temp_.path(), env(free_port()), args);
    EXPECT_EQ(server.wait(), 2) << args.front();
    const std::string output = server.output();
    EXPECT_EQ(output.rfind("usage: ostrel-server", 0), 0u) << output;
    EXPECT_NE(output.find("unrecognized arguments: " + args.front()), std::string::npos) << output;
    EXPECT_EQ(output.find("启动服务"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp_.path() / "data"));
  }
}

TEST_F(ServerProgram, ServesUntilSigintThenExits0) {
  const int port = free_port();
  auto settings = env(port);
  // The spaces around the number must be accepted and must not reach the printed address, which is
  // compared below with the bare number.
  settings["OSTREL_PORT"] = " " + std::to_string(port) + " ";
  ServerProcess server(temp_.path(), settings);
  ASSERT_TRUE(answers_health(port));
  server.signal(SIGINT);
  EXPECT_EQ(server.wait(), 0);
  const std::string output = server.output();
  const std::size_t banner = output.find("Ostrel Server starting");
  // The first line break ends the log line before, the second is the empty line that start_line
  // puts in front.
  const std::size_t start =
      output.find("\n\n启动服务：http://127.0.0.1:" + std::to_string(port) + "  （");
  ASSERT_NE(banner, std::string::npos) << output;
  ASSERT_NE(start, std::string::npos) << output;
  EXPECT_LT(banner, start);
  EXPECT_NE(output.find("GET /api/health -> 200"), std::string::npos);
  EXPECT_TRUE(fs::exists(temp_.path() / ".ostrel" / "logs" / "ostrel.log"));
}

TEST_F(ServerProgram, WhatTheServerMakesOnlyItsOwnerMayRead) {
  const int port = free_port();
  ServerProcess server(temp_.path(), env(port));
  ASSERT_TRUE(answers_health(port));
  // The stores made at start-up, their journals, the key files and the request log.
  server.signal(SIGINT);
  EXPECT_EQ(server.wait(), 0);
  int checked = 0;
  for (const fs::path& root : {temp_.path() / "data", temp_.path() / ".ostrel"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const fs::perms perms = fs::symlink_status(entry.path()).permissions();
      // Any permission bit of group or others fails the check: mode 0600 leaves nothing under the
      // mask, 0644 leaves the two read bits. symlink_status looks at a link itself and not at its
      // target.
      EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
          << entry.path();
      ++checked;
    }
  }
  // Without this the loops could pass on directories that hold next to nothing.
  EXPECT_GT(checked, 2);
}

TEST_F(ServerProgram, TakenPortPrintsTheStartLineAndExits1) {
  httplib::Server holder;
  // The holder keeps the port bound until the test ends, so the child's own bind fails. The start
  // line is expected all the same, because it is printed before the bind is tried.
  const int port = holder.bind_to_any_port("127.0.0.1");
  ServerProcess server(temp_.path(), env(port));
  EXPECT_EQ(server.wait(), 1);
  const std::string output = server.output();
  EXPECT_NE(output.find("启动服务"), std::string::npos) << output;
  EXPECT_NE(output.find("error while attempting to bind"), std::string::npos) << output;
}

// An administrator's token from the server on `port`.
std::string admin_token(int port) {
  // Logs in anew on each call and gives an empty string when there is no reply or the login is not
  // successful.
  httplib::Client client("127.0.0.1", port);
  const auto res = client.Post("/api/v1/auth/login",
                               httplib::Params{{"username", "admin"}, {"password", "admin-pw-1"}});
  if (!res) return {};
  const Json reply = Json::parse(res->body, nullptr, false);
  return reply.value("success", false) ? reply["data"]["access_token"].get<std::string>() : "";
}

// The reply's data to an administrator's GET.
Json admin_get(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  // When the server does not answer, callers get a null value: is_array() is false on it and its
  // size is 0, so their assertions fail instead of reading on.
  const auto res = client.Get(path, {{"Authorization", "Bearer " + admin_token(port)}});
  if (!res) return Json();
  return Json::parse(res->body, nullptr, false)["data"];
}

Json runs_of(int port, const std::string& pipeline_id) {
  return admin_get(port, "/api/v1/pipelines/" + pipeline_id + "/runs");
}

TEST_F(ServerProgram, ASecondServerOnOneDataDirectoryRefusesToStartAndTouchesNoRun) {
  // Each server gets its own folder for its output file, which a shared one would overwrite; the
  // data directory is still the same for all three, since it comes from the fixture.
  fs::create_directories(temp_.path() / "first");
  fs::create_directories(temp_.path() / "second");
  fs::create_directories(temp_.path() / "after");
  const int first_port = free_port();
  ServerProcess first(temp_.path() / "first", admin_env(first_port));
  ASSERT_TRUE(answers_health(first_port));
  // The first server's pipeline store is made (its start's recovery done); then a run of its own
  // is in progress.
  ASSERT_TRUE(admin_get(first_port, "/api/v1/pipelines").is_array());
  {
    // The rows go straight into the first server's database, so the run looks live without any
    // work going on. Had the second start done its recovery, it would have marked this run failed.
    SQLite::Database db((temp_.path() / "data" / "ostrel.db").string(), SQLite::OPEN_READWRITE);
    db.exec(
        "INSERT INTO pipelines (id, name, data_source_id, template_id, status, created_at, "
        "updated_at) VALUES ('p1', 'live', 'ds', 'pt1', 'running', '2026-01-01T00:00:00+00:00', "
        "'2026-01-01T00:00:00+00:00')");
    db.exec(
        "INSERT INTO pipeline_runs (id, pipeline_id, status, started_at) VALUES ('r1', 'p1', "
        "'running', '2026-01-01T00:00:00+00:00')");
  }

  const int second_port = free_port();
  ServerProcess second(temp_.path() / "second", admin_env(second_port));
  EXPECT_EQ(second.wait(), EXIT_STARTUP_FAILED);
  const std::string refusal = second.output();
  EXPECT_NE(refusal.find("in use by another server"), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find("启动服务"), std::string::npos) << refusal;
  httplib::Client probe("127.0.0.1", second_port);
  // A result without a response converts to false: nothing listens on the second port.
  EXPECT_FALSE(probe.Get("/api/health"));

  const Json live = runs_of(first_port, "p1");
  ASSERT_EQ(live.size(), 1u) << live.dump();
  EXPECT_EQ(live[0]["status"], "running");
  EXPECT_TRUE(answers_health(first_port));

  // Killed, the first server leaves the directory free, and its unfinished run is stale now.
  first.signal(SIGKILL);
  first.wait();
  const int after_port = free_port();
  ServerProcess after(temp_.path() / "after", admin_env(after_port));
  ASSERT_TRUE(answers_health(after_port)) << after.output();
  const Json recovered = runs_of(after_port, "p1");
  ASSERT_EQ(recovered.size(), 1u) << recovered.dump();
  EXPECT_EQ(recovered[0]["status"], "failed");
  EXPECT_EQ(recovered[0]["errorMessage"], "Server restarted while run was in progress");
  after.signal(SIGINT);
  EXPECT_EQ(after.wait(), 0);
}

// What a server killed during a run left: a run still marked running and the analyses it saved
// before it died, recorded as its own. The next start fails the run and takes them out; an
// analysis of no run stays.
TEST_F(ServerProgram, TheStartTakesOutWhatAKilledRunSaved) {
  const fs::path data = temp_.path() / "data";
  fs::create_directories(data);
  {
    // Both stores live in this block, so they are closed before the server opens the same files.
    storage::PipelineStore runs((data / "ostrel.db").string());
    const Json pipeline = *runs.create_pipeline(
        {.name = "p", .description = "", .data_source_id = "ds", .template_id = "pt1"});
    const std::string run_id =
        (*runs.create_run_and_set_running(pipeline["id"].get<std::string>()))["id"]
            .get<std::string>();
    storage::KuzuBackend graphs((data / "ostrel_kuzu.db").string());
    for (const char* id : {"left-1", "left-2"}) {
      runs.record_run_analysis(run_id, id);
      graphs.save_graph(storage::testing::chain(id, {"s.a", "t.a"}), "ds", "ds");
    }
    // This graph is saved without record_run_analysis, which is all that sets it apart from the
    // two that must go.
    graphs.save_graph(storage::testing::chain("kept", {"s.b", "t.b"}), "ds", "ds");
    graphs.close();
  }
  // serve_once returns only after the server has exited, so the stores can be opened here again.
  const std::string output = serve_once(temp_.path() / "next");
  EXPECT_NE(output.find("Removed 2 analyses of pipeline runs that never finished"),
            std::string::npos)
      << output;

  storage::KuzuBackend graphs((data / "ostrel_kuzu.db").string());
  EXPECT_FALSE(graphs.get_graph("left-1"));
  EXPECT_FALSE(graphs.get_graph("left-2"));
  EXPECT_TRUE(graphs.get_graph("kept"));
  graphs.close();
  EXPECT_TRUE(
      storage::PipelineStore((data / "ostrel.db").string()).analyses_of_unfinished_runs().empty());
}

// The data of a reply to an administrator's POST.
Json admin_post(int port, const std::string& path, const Json& body) {
  httplib::Client client("127.0.0.1", port);
  const auto res = client.Post(path, {{"Authorization", "Bearer " + admin_token(port)}},
                               body.dump(), "application/json");
  if (!res) return Json();
  return Json::parse(res->body, nullptr, false)["data"];
}

// A server killed while its run saves the lineage of a source's views: the next start leaves
// nothing of that run in the graph store.
TEST_F(ServerProgram, KilledDuringARunTheServerLeavesNothingOfItAfterTheNextStart) {
  const fs::path data = temp_.path() / "data";
  fs::create_directories(data);
  {
    SQLite::Database shop((data / "shop.db").string(),
                          SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    shop.exec("CREATE TABLE orders (id INTEGER, amount REAL, region TEXT)");
    // This many views keep the run busy long enough to be caught in the middle.
    for (int view = 0; view < 400; ++view) {
      shop.exec("CREATE VIEW v" + std::to_string(view) +
                " AS SELECT id, amount * 2 AS doubled, upper(region) AS r FROM orders WHERE id > " +
                std::to_string(view));
    }
  }
  fs::create_directories(temp_.path() / "killed");
  std::string source;
  {
    const int port = free_port();
    ServerProcess killed(temp_.path() / "killed", admin_env(port));
    ASSERT_TRUE(answers_health(port)) << killed.output();
    source =
        admin_post(
            port, "/api/v1/datasources",
            {{"name", "shop"}, {"type", "sqlite"}, {"host", "localhost"}, {"database", "shop.db"}})
            .value("id", "");
    ASSERT_FALSE(source.empty()) << killed.output();
    const std::string pipeline =
        admin_post(port, "/api/v1/pipelines",
                   {{"name", "p"}, {"dataSourceId", source}, {"templateId", "pt1"}})
            .value("id", "");
    ASSERT_FALSE(pipeline.empty());
    // The reply already says "running" while the views are still being saved, which leaves time to
    // watch the table and kill the server.
    ASSERT_EQ(admin_post(port, "/api/v1/pipelines/" + pipeline + "/run", Json::object())
                  .value("status", ""),
              "running");
    // Killed once the run has saved some of its views.
    SQLite::Database runs((data / "ostrel.db").string(), SQLite::OPEN_READONLY, 5000);
    int recorded = 0;
    // Polls every 10 ms, up to 3000 times or about 30 seconds, and stops at five recorded
    // analyses.
    for (int wait = 0; wait < 3000 && recorded < 5; ++wait) {
      recorded = runs.execAndGet("SELECT count(*) FROM pipeline_run_analyses").getInt();
      if (recorded < 5) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(recorded, 5) << "the run ended before it could be killed";
    killed.signal(SIGKILL);
    killed.wait();
  }
  const std::string output = serve_once(temp_.path() / "next");
  // No number is checked, because more analyses may be saved between the last poll and the kill.
  EXPECT_NE(output.find("analyses of pipeline runs that never finished"), std::string::npos)
      << output;
  storage::KuzuBackend graphs((data / "ostrel_kuzu.db").string());
  // The killed run was the only one to analyse this source, so nothing may be left under it.
  EXPECT_TRUE(graphs.list_analyses(source).empty());
  graphs.close();
  SQLite::Database runs((data / "ostrel.db").string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(runs.execAndGet("SELECT count(*) FROM pipeline_run_analyses").getInt(), 0);
  EXPECT_EQ(runs.execAndGet("SELECT status FROM pipeline_runs").getString(), "failed");
}

TEST_F(ServerProgram, DataDirectoryThatCannotBeMadeFailsStartUpWith3) {
  // A regular file stands where a parent directory is needed, so creating `data` below it fails.
  // The temporary stream closes at the end of this statement, before the child starts.
  std::ofstream(temp_.path() / "blocker") << "a file where a folder should be";
  auto settings = env(free_port());
  settings["OSTREL_DATA_DIR"] = (temp_.path() / "blocker" / "data").string();
  ServerProcess server(temp_.path(), settings);
  EXPECT_EQ(server.wait(), EXIT_STARTUP_FAILED);
  EXPECT_EQ(server.output().find("启动服务"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::server::program
