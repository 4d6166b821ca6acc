#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
  // Whole lines of a batch are read with getline: without the C stdio
  // synchronisation that is many times faster.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return jarheat::cli::RunCli(argc, argv, std::cin, std::cout, std::cerr,
                              jarheat::cli::CliEnvironment::FromProcess());
}
