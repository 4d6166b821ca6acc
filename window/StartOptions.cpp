/*
 * Picks the own-jar file out of the arguments after the program's name and passes over the other
 * words, including the ones ParsePlotOptions reads.
 */
#include "window/StartOptions.h"

namespace Unit1 {

TStartOptions ParseStartOptions(const QStringList& arguments) {
  TStartOptions options;
  const QString jars = QStringLiteral("--jars");
  const QString jarsIs = QStringLiteral("--jars=");
  for (qsizetype k = 1; k < arguments.size(); ++k) {
    const QString& argument = arguments[k];
    QString file;
    if (argument == jars) {
      if (k + 1 >= arguments.size()) {
        throw EStartOptionError("--jars: a file name must follow");
      }
      // Moving `k` keeps the file name from being examined as an option on the next round, even if
      // it is "--jars" itself.
      file = arguments[++k];
    } else if (argument.startsWith(jarsIs)) {
      file = argument.mid(jarsIs.size());
    } else {
      continue;
    }
    if (file.isEmpty()) {
      throw EStartOptionError("--jars: the file name is empty");
    }
    if (options.JarFile) {
      throw EStartOptionError("--jars: given more than once");
    }
    options.JarFile = file.toStdString();
  }
  return options;
}

}  // namespace Unit1
