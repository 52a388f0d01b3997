#pragma once
// The command tree of `ostrel-cli` ("ostrel"): `analyze`, `dialects list`, `project create |
// list | export`.
namespace ostrel::cli {

// Parses the arguments and runs the chosen command. Returns 0 on success or help; 1 when the
// analysis carries warnings or a command failed unexpectedly (message on standard error); 2 for
// usage errors and the input errors that commands report.
int run(int argc, char** argv);

}  // namespace ostrel::cli
