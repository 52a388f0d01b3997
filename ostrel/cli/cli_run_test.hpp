/*
 * Starts the program with fork and exec, either with its streams sent to two files or attached to
 * a pseudo-terminal, and hands back a CliRun. The files suit exact comparisons of each stream,
 * while the terminal lets the program see a real width. A missing OSTREL_CLI is recorded as a test
 * failure and gives a default CliRun.
 */
#pragma once
// Runs the built ostrel-cli (its path in OSTREL_CLI) in a working directory and collects its
// exit code and both output streams, or, in a terminal of a given width, what the terminal shows.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel::cli::testing {

struct CliRun {
  // Remains -1 when the program could not be started for lack of a path or was ended by a signal.
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline CliRun run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  const char* program = std::getenv("OSTREL_CLI");
  if (program == nullptr) {
    ADD_FAILURE() << "OSTREL_CLI is not set";
    return {};
  }
  const auto out_file = cwd / ".cli_stdout";
  const auto err_file = cwd / ".cli_stderr";
  // Files need no reader while the child runs, so it cannot block on a full pipe.
  const pid_t pid = fork();
  if (pid == 0) {
    // Opened before chdir, so a relative `cwd` still leads to the files that the parent reads.
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process; 127 is the shell's code for a command not found.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  CliRun run{.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1,
             .out = read_text(out_file),
             .err = read_text(err_file)};
  std::filesystem::remove(out_file);
  std::filesystem::remove(err_file);
  return run;
}

// Standard output and error both go to a new terminal `columns` wide; its line ends come back
// as "\n".
inline CliRun run_cli_in_terminal(const std::vector<std::string>& args,
                                  const std::filesystem::path& cwd, unsigned short columns) {
  const char* program = std::getenv("OSTREL_CLI");
  if (program == nullptr) {
    ADD_FAILURE() << "OSTREL_CLI is not set";
    return {};
  }
  winsize size{.ws_row = 50, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  CliRun run;
  char buffer[4096];
  // Reading goes on until the child's side closes; Linux then reports an error rather than end of
  // file, and both end the loop. Waiting for the child first could hang, since it blocks once the
  // terminal's buffer is full.
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      // The terminal driver sends each "\n" as "\r\n".
      if (buffer[i] != '\r') run.out += buffer[i];
    }
  }
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace ostrel::cli::testing
