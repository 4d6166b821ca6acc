/*
 * Reads logs from disk: ReadLogFile wraps an open file as a TLogSource and hands it to ReadLog,
 * while ReadLogHead takes the opening bytes itself and parses nothing.
 */
#include "logs/LogFile.h"

#include "platform/files/Files.h"

namespace jarheat::logs {
namespace {

class TFileSource : public TLogSource {
 public:
  explicit TFileSource(std::string_view path) : File(files::PathFromUtf8(path)) {}
  std::size_t Read(char* buffer, std::size_t size) override { return File.Read(buffer, size); }
  bool Rewind() override { return File.Rewind(); }

 private:
  files::TReadFile File;
};

}  // namespace

TLog ReadLogFile(std::string_view path, const TReadOptions& options) {
  TFileSource source(path);
  return ReadLog(source, path, options);
}

std::string ReadLogHead(std::string_view path, std::size_t maxBytes) {
  files::TReadFile file(files::PathFromUtf8(path));
  std::string head(maxBytes, '\0');
  std::size_t got = 0;
  while (got < maxBytes) {
    const std::size_t n = file.Read(head.data() + got, maxBytes - got);
    // Read may give fewer bytes than asked, so the loop goes on; 0 means the end. The file then
    // fits as a whole, and a last line without a newline stays.
    if (n == 0) {
      head.resize(got);
      return head;
    }
    got += n;
  }
  // Cut after the last whole line: a line cut in two would read as a bad one.
  const std::size_t newline = head.rfind('\n');
  head.resize(newline == std::string::npos ? 0 : newline + 1);
  return head;
}

}  // namespace jarheat::logs
