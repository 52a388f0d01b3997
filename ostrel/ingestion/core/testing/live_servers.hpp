/*
 * Runs throwaway database servers for tests through shell commands. In both classes start() makes
 * a folder named after the process id, initialises a data directory, picks a port and launches the
 * server, then returns an empty string or the reason it failed. After that execute() feeds SQL
 * scripts to the command-line client over the local socket, and port() is for clients that connect
 * over TCP. Call stop() at the end, even after a failed start(), since no destructor ends the
 * server or removes the folder.
 */
#pragma once
// Real MariaDB and PostgreSQL servers for the tests, started from the installed Debian programs
// in a temporary folder and listening on 127.0.0.1 only. Each holds one account whose password
// carries a quote, a backslash and a blank, so the tests also check the quoting of options.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace ostrel::ingestion::core::testing {

// The setup SQL and the PostgreSQL commands below spell this name out again, so change them
// together.
inline constexpr const char* LIVE_USER = "ostrel";
inline constexpr const char* LIVE_PASSWORD = "pa'ss w\\rd";

// Binding to port 0 makes the kernel choose a free port, and getsockname reads back which one.
// Returns 0 when either call fails.
inline int free_tcp_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// Polls every 100 ms up to 300 times, so it gives up after about 30 seconds.
inline bool wait_for(const std::filesystem::path& file) {
  for (int i = 0; i < 300 && !std::filesystem::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::filesystem::exists(file);
}

// For a command ending in & the shell returns at once, so true then means only that it was
// launched.
inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The server's folder belongs to its own account when the tests run as root.
inline std::string as_account(const std::string& account, const std::string& command) {
  // Only the command itself changes account; a redirection the caller appends is still opened by
  // the calling shell.
  return ::geteuid() == 0 ? "runuser -u " + account + " -- " + command : command;
}

class MariaDbServer {
 public:
  // Empty reason when it runs.
  std::string start() {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/sbin/mariadbd")) return "MariaDB server programs not installed";
    // The process id keeps test processes apart, but two servers of this class in one process
    // would share the folder, and the second start would delete the first one's data.
    dir_ = fs::temp_directory_path() / ("ostrel_ingest_mariadb_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Each server has temporary files of its own: servers bootstrapping at once in one folder
    // delete each other's.
    fs::create_directories(dir_ / "tmp");
    // mariadbd refuses to run as root unless a user is named, and that user must then own the
    // folder.
    const std::string user = ::geteuid() == 0 ? " --user=mysql" : "";
    if (::geteuid() == 0 && !run("chown -R mysql " + dir_.string())) return "cannot chown";
    const std::string data = (dir_ / "data").string();
    const std::string tmp = " --tmpdir=" + (dir_ / "tmp").string();
    // --no-defaults has to be the first option. The normal root method lets the later client calls
    // log in as root without a password, whatever system account runs the tests.
    if (!run("mariadb-install-db --no-defaults --datadir=" + data + tmp + user +
             " --auth-root-authentication-method=normal --skip-test-db > " +
             (dir_ / "install.log").string() + " 2>&1")) {
      return "mariadb-install-db failed";
    }
    port_ = free_tcp_port();
    if (!run("/usr/sbin/mariadbd --no-defaults --datadir=" + data + tmp + user +
             " --bind-address=127.0.0.1 --port=" + std::to_string(port_) + " --socket=" + socket() +
             " --pid-file=" + (dir_ / "server.pid").string() +
             " --log-error=" + (dir_ / "server.log").string() + " &")) {
      return "mariadbd did not start";
    }
    // The server was started in the background, so its socket file is the sign that it is up.
    if (!wait_for(socket())) return "mariadbd did not open its socket";
    // Quoted twice, once for C++ and once for SQL, and must come out equal to LIVE_PASSWORD.
    // Passing it in a file spares a third quoting for the shell.
    const std::string setup =
        "CREATE USER 'ostrel'@'%' IDENTIFIED BY 'pa\\'ss w\\\\rd'; "
        "GRANT ALL ON *.* TO 'ostrel'@'%'; CREATE DATABASE shop;";
    std::ofstream(dir_ / "setup.sql") << setup;
    if (!run("mariadb --no-defaults -uroot --socket=" + socket() + " < " +
             (dir_ / "setup.sql").string())) {
      return "cannot create the test account";
    }
    return "";
  }

  // Runs a script as root in the database "shop".
  bool execute(const std::string& sql) const {
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the client reads it.
    std::ofstream(dir_ / "script.sql") << sql;
    return run("mariadb --no-defaults -uroot --socket=" + socket() + " shop < " +
               (dir_ / "script.sql").string());
  }

  void stop() {
    if (dir_.empty()) return;
    // Without a readable pid file this stays 0 and no signal is sent; kill with pid 0 would hit
    // the test's own process group.
    pid_t pid = 0;
    std::ifstream(dir_ / "server.pid") >> pid;
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      // Signal 0 only tests whether the process exists. Waiting, for up to about 30 seconds, keeps
      // the folder in place while the server shuts down.
      for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    std::filesystem::remove_all(dir_);
    dir_.clear();
  }

  int port() const { return port_; }

 private:
  std::string socket() const { return (dir_ / "mysqld.sock").string(); }
  std::filesystem::path dir_;
  int port_ = 0;
};

class PostgresServer {
 public:
  std::string start() {
    namespace fs = std::filesystem;
    const fs::path root = "/usr/lib/postgresql";
    if (fs::is_directory(root)) {
      // The last folder listed that has initdb wins, and the listing order is unspecified, so
      // tests should not count on a particular version when several are installed.
      for (const auto& version : fs::directory_iterator(root)) {
        if (fs::exists(version.path() / "bin" / "initdb")) bin_ = version.path() / "bin";
      }
    }
    if (bin_.empty()) return "PostgreSQL server programs not installed";
    dir_ = fs::temp_directory_path() / ("ostrel_ingest_pg_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (::geteuid() == 0 && !run("chown postgres " + dir_.string())) return "cannot chown";
    // Written after the folder changed owner, so under root the file needs its own chown before
    // initdb can rely on reading it.
    std::ofstream(dir_ / "pw") << LIVE_PASSWORD << "\n";
    if (::geteuid() == 0) run("chown postgres " + (dir_ / "pw").string());
    const std::string data = (dir_ / "data").string();
    // initdb refuses to run as root, hence the account switch. Local socket connections need no
    // password, which execute() relies on, while TCP connections must give the real one.
    if (!run(as_account("postgres", (bin_ / "initdb").string() +
                                        " -U ostrel --pwfile=" + (dir_ / "pw").string() +
                                        " --auth-local=trust --auth-host=scram-sha-256 -D " +
                                        data) +
             " > /dev/null 2>&1")) {
      return "initdb failed";
    }
    port_ = free_tcp_port();
    // With -w pg_ctl returns only once the server is ready or has failed, so no wait_for is
    // needed. -k puts the socket in the test folder, where execute() looks for it.
    if (!run(as_account("postgres", (bin_ / "pg_ctl").string() + " -w -D " + data + " -l " +
                                        (dir_ / "server.log").string() + " -o \"-k " +
                                        dir_.string() + " -p " + std::to_string(port_) +
                                        " -c listen_addresses=127.0.0.1\" start") +
             " > /dev/null 2>&1")) {
      return "pg_ctl start failed";
    }
    // Set before the database is created, so stop() shuts the server down even if that step fails.
    started_ = true;
    return execute("CREATE DATABASE shop") ? "" : "cannot create the test database";
  }

  // Runs a script in `database` through the local socket.
  bool execute(const std::string& sql, const std::string& database = "postgres") const {
    std::ofstream(dir_ / "script.sql") << sql;
    if (::geteuid() == 0) run("chown postgres " + (dir_ / "script.sql").string());
    // Without ON_ERROR_STOP psql would carry on after a failed statement and still exit with 0,
    // and this would return true.
    return run(as_account("postgres", (bin_ / "psql").string() + " -q -v ON_ERROR_STOP=1 -h " +
                                          dir_.string() + " -p " + std::to_string(port_) +
                                          " -U ostrel -d " + database + " -f " +
                                          (dir_ / "script.sql").string()) +
               " > /dev/null 2>&1");
  }

  void stop() {
    if (started_) {
      // Fast mode ends open sessions instead of waiting for clients to leave, and -w holds the
      // folder's removal back until the server has stopped.
      run(as_account("postgres", (bin_ / "pg_ctl").string() + " -w -D " + (dir_ / "data").string() +
                                     " stop -m fast") +
          " > /dev/null 2>&1");
      started_ = false;
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    dir_.clear();
  }

  int port() const { return port_; }

 private:
  std::filesystem::path bin_;
  std::filesystem::path dir_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace ostrel::ingestion::core::testing
