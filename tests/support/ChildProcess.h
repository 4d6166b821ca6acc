#pragma once

// Runs a helper program to its end, for behaviour that ends a process (or
// needs an application object of its own).

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace jarheat::testing {

struct ChildResult {
  bool started = false;
  // False when the child had to be killed after the time limit.
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs `program` with `arguments` in `environment` (the test's own when
// left out) for at most `limit`, and collects what it wrote.
ChildResult RunChild(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                     std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace jarheat::testing
