/*
 * Writes diagnostics to the stream the caller passes, each prefixed with the program name and its
 * severity.
 */
#include "cli/ErrorReport.h"

#include <ostream>
#include <string>

#include "jars/OwnJars.h"
#include "platform/text/MessageText.h"

namespace jarheat::cli {
namespace {

constexpr std::string_view kProgram = "jarheat-cli";

}  // namespace

void ReportError(std::ostream& err, std::string_view message) {
  // The newline is added after escaping, so it stays a real line break.
  err << kProgram << ": error: " << jarheat::text::EscapeControls(message) << '\n';
}

void ReportWarning(std::ostream& err, std::string_view message) {
  err << kProgram << ": warning: " << jarheat::text::EscapeControls(message) << '\n';
}

// Each problem goes through ReportError as its own prefixed entry: three problems give three
// entries, and an empty list prints nothing.
void ReportJarFileError(std::ostream& err, const jarheat::jars::EJarFileError& error) {
  for (const std::string& problem : error.Problems()) {
    ReportError(err, problem);
  }
}

void ReportInternalError(std::ostream& err, std::string_view message) {
  err << kProgram << ": internal error: " << jarheat::text::EscapeControls(message) << '\n';
}

}  // namespace jarheat::cli
