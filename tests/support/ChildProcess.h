#pragma once

// Runs a helper program to its end, for behaviour that ends a process (or
// needs an application object of its own).

#include <QByteArray>
#include <QByteArrayList>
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
// left out) for at most `limit`, and collects what it wrote (on Windows
// with its "\r\n" line ends as "\n").
ChildResult RunChild(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    std::chrono::milliseconds limit = std::chrono::seconds(60));

// What the child wrote, one entry per line, without the last line break.
QByteArrayList OutputLines(const QByteArray& out);

// Fails the test unless the child started, finished in time and exited
// normally with code 0; shows what it wrote when it did not.
void ExpectCleanExit(const ChildResult& result);

}  // namespace jarheat::testing
