// jarheat-record: lays a batch record out as a PDF. jarheat-cli, which has
// no Qt in it, runs it with the record as JSON on standard input:
//
//   jarheat-record FILE.pdf < record.json
//
// It needs no display: it always draws offscreen. Exit codes: 0 written,
// 2 a record that cannot be read or a file that cannot be written.

#include "cli/Record.h"
#include "platform/files/Files.h"
#include "platform/widgets/Fonts.h"
#include "record/RecordPdf.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fputs("jarheat-record: usage: jarheat-record FILE.pdf < RECORD.json\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Run from a script or cron there may be no runtime folder, and Qt would
  // say so on standard error, which jarheat-cli passes on as the reason of a
  // failure. Nothing is kept there: a private empty one does.
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  }
  std::string input;
  {
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
      input.append(chunk, got);
      if (input.size() > jarheat::cli::kMaxRecordBytes) break;
    }
  }
  jarheat::cli::TRecord record;
  try {
    record = jarheat::cli::ParseRecordJson(input);
  } catch (const jarheat::cli::TInputError& error) {
    std::fprintf(stderr, "jarheat-record: %s\n", error.what());
    return 2;
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  // The page's faces, where the system lacks them (Windows).
  jarheat::widgets::LoadBundledAssets();
  try {
    jarheat::record::WriteRecordPdf(record, argv[1]);
  } catch (const jarheat::files::EFileError& error) {
    std::fprintf(stderr, "jarheat-record: %s\n", error.what());
    return 2;
  }
  return 0;
}
