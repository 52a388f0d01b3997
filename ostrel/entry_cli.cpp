// ostrel-cli: analyse SQL, list dialects, keep projects of saved analyses.
#include "ostrel/cli/cli_app.hpp"

int main(int argc, char** argv) { return ostrel::cli::run(argc, argv); }
