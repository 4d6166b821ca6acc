#pragma once

// jarheat-cli --batch: "TEMP TIME JAR" lines in, one JSON object per line
// out. Lines are read in chunks, each chunk is calculated on all cores and
// written in input order, so that memory stays bounded whatever the input.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Calculation.h"

namespace jarheat::cli {

// The longest batch line, not counting its line end (LF or CR LF).
inline constexpr std::size_t kMaxBatchLineBytes = 4096;

// One line of a chunk: its number in the input and where its text lies in
// the chunk's text. A line that was too long has no text.
struct TBatchLine {
  std::int64_t Number = 0;
  std::size_t Offset = 0;
  std::size_t Length = 0;
  bool TooLong = false;
};

struct TBatchChunk {
  std::string Text;
  std::vector<TBatchLine> Lines;
};

// Splits the input into lines. Blank lines (only spaces and tabs) are
// counted but not handed on; a UTF-8 byte order mark at the very start is
// skipped; a line longer than kMaxBatchLineBytes is passed over up to its
// line end without being kept. A read failure ends the input.
class TBatchReader {
 public:
  explicit TBatchReader(std::istream& in) : In_(in) {}

  // Replaces the chunk's lines with the next ones: whole lines until
  // `maxLines` lines or `maxBytes` bytes of text are there, the input ends,
  // or the chunk has lines and reading on would wait for more input (a
  // line begun then goes on in the next chunk). Empty only at the end.
  void Fill(TBatchChunk& chunk, std::size_t maxLines, std::size_t maxBytes);

  // Input is at hand: the next read does not wait for more to arrive.
  bool AtHand() const;

  bool Failed() const noexcept { return Failed_; }
  // The number of the last line read (blank lines included).
  std::int64_t LinesRead() const noexcept { return Number_; }

 private:
  bool Refill();
  // Ends the line in progress, whose text is the chunk's text from LineStart_.
  void EndLine(TBatchChunk& chunk);

  std::istream& In_;
  std::vector<char> Block_ = std::vector<char>(std::size_t{1} << 16);
  std::size_t Pos_ = 0;
  std::size_t End_ = 0;
  bool Started_ = false;
  bool Ended_ = false;
  bool Failed_ = false;
  std::int64_t Number_ = 0;
  // The line in progress.
  bool InLine_ = false;
  bool TooLong_ = false;
  std::size_t LineStart_ = 0;
  // The text so far of a line begun when Fill handed its chunk on.
  std::string Carried_;
};

// Appends the output of one line: its calculation, or {"line": N, "error":
// "..."}. Returns false for an error object.
bool AppendBatchLine(std::string& out, std::string_view text, const TBatchLine& line,
                     const TRunSettings& settings, const TRunJson& shared, bool trace,
                     TOutcome& outcome);

struct TBatchResult {
  bool AnyLineFailed = false;
  bool ReadFailed = false;
  bool WriteFailed = false;
  std::int64_t LinesRead = 0;
  // The output lines written, each whole.
  std::int64_t LinesWritten = 0;
  // The signal that stopped the run (see Signals.h), or 0.
  int StoppedBy = 0;
};

// Runs the batch on `threads` threads (1: all on the calling one; a trace
// always runs on one, a line at a time, as its output can be large). Stops
// at the first failed write, and after a stop signal once the lines
// calculated by then are written.
TBatchResult RunBatch(std::istream& in, std::ostream& out, const TRunSettings& settings, bool trace,
                      unsigned threads);

}  // namespace jarheat::cli
