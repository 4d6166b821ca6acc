// One writer of the own-jar file, for the suites that start many at once:
//   jar_append_probe FILE NAME REPORT
// appends the profile NAME to FILE and writes the index it got to REPORT.
// Exit 0 when appended, 1 with the message on standard error otherwise.

#include <cstdio>
#include <exception>
#include <string>

#include "jars/OwnJars.h"
#include "platform/files/Files.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: jar_append_probe FILE NAME REPORT\n", stderr);
    return 1;
  }
  try {
    const std::size_t index =
        jarheat::jars::AppendJar(argv[1], ACalc::TModel{argv[2], 21, 0.5, 0.2});
    jarheat::files::WriteFileAtomically(jarheat::files::PathFromUtf8(argv[3]),
                                        std::to_string(index) + "\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
