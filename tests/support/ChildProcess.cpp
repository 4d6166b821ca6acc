/*
 * Runs a child process within a time limit and hands its exit state and both output streams back
 * as one value. A child that does not start leaves the result's defaults in place, so started and
 * finished come before the exit code when a result is judged.
 */
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

namespace jarheat::testing {

ChildResult RunChild(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, std::chrono::milliseconds limit) {
  ChildResult result;
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProgram(program);
  child.setArguments(arguments);
  // A child that reads its input gets end of file at once instead of waiting.
  child.setStandardInputFile(QProcess::nullDevice());
  child.start();
  result.started = child.waitForStarted();
  if (!result.started) {
    return result;
  }
  result.finished = child.waitForFinished(static_cast<int>(limit.count()));
  if (!result.finished) {
    child.kill();
    // Waits again so that the killed child has ended before its status and output are read.
    child.waitForFinished();
  }
  result.status = child.exitStatus();
  result.exitCode = child.exitCode();
  result.out = child.readAllStandardOutput();
  result.err = child.readAllStandardError();
#if defined(_WIN32)
  // A Windows program's text-mode output ends its lines with "\r\n"; the
  // tests compare the lines themselves.
  result.out.replace("\r\n", "\n");
  result.err.replace("\r\n", "\n");
#endif
  return result;
}

QByteArrayList OutputLines(const QByteArray& out) {
  QByteArrayList lines = out.split('\n');
  // Splitting "a\nb\n" gives a, b and an empty piece; just that last piece goes, so blank lines
  // inside stay.
  if (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.pop_back();
  }
  return lines;
}

void ExpectCleanExit(const ChildResult& result) {
  ASSERT_TRUE(result.started);
  ASSERT_TRUE(result.finished) << "the child hung; it wrote:\n" << result.out.toStdString();
  EXPECT_EQ(result.status, QProcess::NormalExit);
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

}  // namespace jarheat::testing
