#pragma once

// The messages jarheat-cli writes to standard error, one line each, with
// every text of the user's (a file name, an option's value) escaped so that
// no control character of it reaches the terminal.

#include <iosfwd>
#include <string_view>

namespace jarheat::jars {
class EJarFileError;
}  // namespace jarheat::jars

namespace jarheat::cli {

// "jarheat-cli: error: MESSAGE".
void ReportError(std::ostream& err, std::string_view message);

// "jarheat-cli: warning: MESSAGE", for what the run goes on without.
void ReportWarning(std::ostream& err, std::string_view message);

// A broken own-jar file: one error line per problem, each escaped on its
// own.
void ReportJarFileError(std::ostream& err, const jarheat::jars::EJarFileError& error);

// "jarheat-cli: internal error: MESSAGE", for what no input should cause.
void ReportInternalError(std::ostream& err, std::string_view message);

}  // namespace jarheat::cli
