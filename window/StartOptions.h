#pragma once

// The window program's own command-line options (after Qt has taken its
// own, such as -platform):
//
//   jarheat [--jars FILE]
//
// --jars (also --jars=FILE) reads the own jars from FILE instead of the
// default file. Other arguments are left alone, as they always were.

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

namespace Unit1 {

struct TStartOptions {
  std::optional<std::string> JarFile;  // UTF-8
};

// An option given wrongly; the message names the option.
class EStartOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of `arguments` (the program's name first, as
// QCoreApplication::arguments() gives them).
TStartOptions ParseStartOptions(const QStringList& arguments);

}  // namespace Unit1
