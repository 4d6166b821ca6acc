#include "tests/support/ChildProcess.h"

namespace jarheat::testing {

ChildResult RunChild(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, std::chrono::milliseconds limit) {
  ChildResult result;
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProgram(program);
  child.setArguments(arguments);
  child.setStandardInputFile(QProcess::nullDevice());
  child.start();
  result.started = child.waitForStarted();
  if (!result.started) {
    return result;
  }
  result.finished = child.waitForFinished(static_cast<int>(limit.count()));
  if (!result.finished) {
    child.kill();
    child.waitForFinished();
  }
  result.status = child.exitStatus();
  result.exitCode = child.exitCode();
  result.out = child.readAllStandardOutput();
  result.err = child.readAllStandardError();
  return result;
}

}  // namespace jarheat::testing
