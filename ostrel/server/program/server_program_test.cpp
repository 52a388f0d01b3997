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

#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::program {
namespace {
namespace fs = std::filesystem;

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
  ServerProcess(const fs::path& work, std::map<std::string, std::string> env,
                std::vector<std::string> args = {})
      : output_(work / "out.txt") {
    pid_ = fork();
    if (pid_ == 0) {
      for (const char* name : {"OSTREL_HOST", "OSTREL_PORT", "OSTREL_DATA_DIR", "OSTREL_STATIC_DIR",
                               "OSTREL_LOG_LEVEL"}) {
        unsetenv(name);
      }
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      FILE* out = std::fopen(output_.c_str(), "w");
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
      const char* program = std::getenv("OSTREL_SERVER");
      std::vector<char*> argv{const_cast<char*>(program)};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      wait();
    }
  }

  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void signal(int number) const { kill(pid_, number); }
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
  std::map<std::string, std::string> env(int port) const {
    return {{"OSTREL_HOST", "127.0.0.1"},
            {"OSTREL_PORT", std::to_string(port)},
            {"OSTREL_DATA_DIR", (temp_.path() / "data").string()},
            {"OSTREL_STATIC_DIR", (temp_.path() / "frontend").string()},
            {"HOME", temp_.path().string()}};
  }
  static bool answers_health(int port) {
    httplib::Client client("127.0.0.1", port);
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (auto res = client.Get("/api/health"); res && res->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  ostrel::test_support::TempDir temp_;
};

TEST_F(ServerProgram, BadPortExits1BeforeAnyLogFile) {
  for (const char* port : {"80a", ""}) {
    auto settings = env(0);
    settings["OSTREL_PORT"] = port;
    ServerProcess server(temp_.path(), settings);
    EXPECT_EQ(server.wait(), 1) << port;
    EXPECT_NE(server.output().find("invalid literal for int() with base 10"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp_.path() / ".ostrel")) << port;
  }
}

TEST_F(ServerProgram, HelpNamesTheEnvironmentAndStartsNothing) {
  const int port = free_port();
  ServerProcess server(temp_.path(), env(port), {"--help"});
  EXPECT_EQ(server.wait(), 0);
  const std::string output = server.output();
  EXPECT_EQ(output.rfind("usage: ostrel-server", 0), 0u) << output;
  for (const char* name : {"OSTREL_HOST", "OSTREL_PORT", "OSTREL_LOG_LEVEL", "OSTREL_DATA_DIR",
                           "OSTREL_STATIC_DIR", "OSTREL_ADMIN_PASSWORD", "OSTREL_SECRET_KEY",
                           "OSTREL_ENCRYPTION_KEY", "OSTREL_ANALYZE_MEMORY_BUDGET_BYTES"}) {
    EXPECT_NE(output.find(std::string("\n  ") + name + " "), std::string::npos) << name;
  }
  EXPECT_EQ(output.find("启动服务"), std::string::npos);
  EXPECT_FALSE(fs::exists(temp_.path() / "data"));
  EXPECT_FALSE(fs::exists(temp_.path() / ".ostrel"));
}

TEST_F(ServerProgram, AnyOtherArgumentIsRefusedWithTheUsageLine) {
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
  settings["OSTREL_PORT"] = " " + std::to_string(port) + " ";
  ServerProcess server(temp_.path(), settings);
  ASSERT_TRUE(answers_health(port));
  server.signal(SIGINT);
  EXPECT_EQ(server.wait(), 0);
  const std::string output = server.output();
  const std::size_t banner = output.find("Ostrel Server starting");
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
      EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
          << entry.path();
      ++checked;
    }
  }
  EXPECT_GT(checked, 2);
}

TEST_F(ServerProgram, TakenPortPrintsTheStartLineAndExits1) {
  httplib::Server holder;
  const int port = holder.bind_to_any_port("127.0.0.1");
  ServerProcess server(temp_.path(), env(port));
  EXPECT_EQ(server.wait(), 1);
  const std::string output = server.output();
  EXPECT_NE(output.find("启动服务"), std::string::npos) << output;
  EXPECT_NE(output.find("error while attempting to bind"), std::string::npos) << output;
}

TEST_F(ServerProgram, DataDirectoryThatCannotBeMadeFailsStartUpWith3) {
  std::ofstream(temp_.path() / "blocker") << "a file where a folder should be";
  auto settings = env(free_port());
  settings["OSTREL_DATA_DIR"] = (temp_.path() / "blocker" / "data").string();
  ServerProcess server(temp_.path(), settings);
  EXPECT_EQ(server.wait(), EXIT_STARTUP_FAILED);
  EXPECT_EQ(server.output().find("启动服务"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::server::program
