#pragma once

// The readers' messages as a canner reads them in the windows: in Russian,
// and naming the place in the file by its line rather than in the form a
// terminal takes ("FILE:7: time100: ...").

#include "logs/LogReader.h"

#include <QString>

#include <string_view>

namespace Unit1 {

// A problem of the own-jar file (jars::EJarFileError's lines): each line
// "FILE:LINE: KEY: what" becomes «Ошибка в файле банок FILE, строка LINE:
// KEY: …», "FILE: what" «Ошибка в файле банок FILE: …», with the rules of a
// jar said in Russian. What the TOML parser says of a file that is no TOML is
// kept as it says it, after «ошибка разметки TOML».
QString JarFileProblemText(std::string_view message);

// One rule of a jar that a profile breaks, "KEY: what" (as
// jars::ProfileProblems gives them), in Russian.
QString JarRuleText(std::string_view problem);

// A log that cannot be read, said from what the reader found (its
// TLogProblem), not from its message, which is the command line's and
// names its options: «Ошибка в журнале FILE, строка LINE: …» in Russian,
// pointing to the preview dialog's choices where one of them helps. `file`
// is the log as the user chose it.
QString LogProblemText(const QString& file, const jarheat::logs::ELogError& error);
// The same without the file and line: what is wrong, in Russian.
QString LogProblemWhat(const jarheat::logs::ELogError& error);

// A file that cannot be read or written (files::EFileError's message,
// "PATH: what[: the system's reason]"): the path as it is, what went wrong
// and the commonest reasons in Russian; anything else as it was.
QString FileProblemText(std::string_view message);

}  // namespace Unit1
