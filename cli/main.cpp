#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  // A batch is read and written in large blocks through the streams' own
  // buffers; without the C stdio synchronisation they go straight to the
  // file descriptors.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return jarheat::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr,
                              jarheat::cli::CliEnvironment::FromProcess());
}
