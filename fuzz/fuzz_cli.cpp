// The whole command line in-process: any arguments and any batch input.
// The run must end with one of the three exit codes, leave standard output
// empty when it refuses (a batch keeps what it wrote), write only valid
// JSON lines with --json or --batch, and never put a control character of
// the input on standard error.
//
// A batch also runs on its input handed out a few bytes at a time, as a
// slow pipe gives it (each piece answered before the next is read), and must
// give the same output and exit code.
//
// Input: the first byte is the number of arguments (0 to 7), then the
// arguments, each ended by a NUL byte; the rest is standard input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Cli.h"

namespace {

// Standard input in pieces of `piece` bytes, with nothing more at hand at
// the end of each.
class TPieces : public std::streambuf {
 public:
  TPieces(std::string text, std::size_t piece) : Text_(std::move(text)), Piece_(piece) {}

 protected:
  int_type underflow() override {
    if (At_ >= Text_.size()) {
      return traits_type::eof();
    }
    const std::size_t size = std::min(Piece_, Text_.size() - At_);
    char* const begin = Text_.data() + At_;
    setg(begin, begin, begin + size);
    At_ += size;
    return traits_type::to_int_type(*begin);
  }

 private:
  std::string Text_;
  std::size_t Piece_;
  std::size_t At_ = 0;
};

bool Has(const std::vector<std::string>& args, std::string_view word) {
  for (const std::string& arg : args) {
    if (arg == word ||
        (arg.starts_with(word) && arg.size() > word.size() && arg[word.size()] == '=')) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t count = static_cast<std::uint8_t>(bytes[0]) % 8;
  std::vector<std::string> args = {"jarheat-cli"};
  std::size_t at = 1;
  while (args.size() <= count) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos) {
      return 0;
    }
    args.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  // A file named by the input could be anything on this machine, a pipe
  // that never ends included, and one written could be anywhere: no file
  // options, but the log from standard input. The readers of jar files and
  // logs have targets of their own.
  for (const std::string& arg : args) {
    if (arg.starts_with("--jars") || arg.starts_with("--csv") || arg.starts_with("--save-jar") ||
        (arg.starts_with("--log") && arg != "--log=-")) {
      return 0;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  argv.push_back(nullptr);

  std::istringstream in{std::string(bytes.substr(at))};
  std::ostringstream out;
  std::ostringstream err;
  jarheat::cli::CliEnvironment environment;  // no own-jar file, "." as the symbol
  const int code =
      jarheat::cli::RunCli(static_cast<int>(args.size()), argv.data(), in, out, err, environment);
  if (code < 0 || code > 2) {
    std::abort();
  }
  const std::string output = out.str();
  const bool batch = Has(args, "--batch");
  const bool help = Has(args, "--help") || Has(args, "-h") || Has(args, "--version");
  if (code == 2 && !batch && !output.empty()) {
    std::abort();
  }
  for (const char byte : err.str()) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
      std::abort();
    }
  }
  if (batch && !help) {
    TPieces pieces{std::string(bytes.substr(at)), 1 + size % 11};
    std::istream slow(&pieces);
    std::ostringstream slowOut;
    std::ostringstream slowErr;
    if (jarheat::cli::RunCli(static_cast<int>(args.size()), argv.data(), slow, slowOut, slowErr,
                             environment) != code ||
        slowOut.str() != output) {
      std::abort();
    }
  }
  if ((batch || Has(args, "--json")) && !help) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (!nlohmann::json::accept(line)) {
        std::abort();
      }
    }
  }
  return 0;
}
