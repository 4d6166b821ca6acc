#include "cli/Batch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <thread>

#include "cli/Signals.h"
#include "platform/text/NumberText.h"

namespace jarheat::cli {
namespace {

using jarheat::text::FormatInt;

// A chunk without a trace: its text stays within about 1 MB, its output
// within about 6 MB (no line of output is longer than about 700 bytes),
// and two chunks are alive at a time, one being calculated while the other
// is written.
constexpr std::size_t kChunkLines = 8192;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// About the longest output of a line without a trace.
constexpr std::size_t kLineOutputBytes = 700;
// Fewer lines than this are not worth a thread of their own.
constexpr std::size_t kLinesPerSlice = 256;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The first three fields of a line and how many it has in all.
std::size_t FieldsOf(std::string_view line, std::array<std::string_view, 3>& fields) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (true) {
    const std::size_t start = line.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) {
      return count;
    }
    std::size_t stop = line.find_first_of(" \t", start);
    if (stop == std::string_view::npos) {
      stop = line.size();
    }
    if (count < fields.size()) {
      fields[count] = line.substr(start, stop - start);
    }
    ++count;
    at = stop;
  }
}

// One thread's share of a chunk.
struct TSlice {
  std::size_t From = 0;
  std::size_t To = 0;
  std::string Out;
  bool AnyFailed = false;
  std::exception_ptr Error;
};

void RunSlice(const TBatchChunk& chunk, TSlice& slice, const TRunSettings& settings, bool trace) {
  slice.Out.clear();
  slice.Out.reserve((slice.To - slice.From) * kLineOutputBytes);
  slice.AnyFailed = false;
  slice.Error = nullptr;
  try {
    TOutcome outcome;
    const TRunJson shared(settings);
    const std::string_view text = chunk.Text;
    for (std::size_t i = slice.From; i < slice.To; ++i) {
      const TBatchLine& line = chunk.Lines[i];
      if (!AppendBatchLine(slice.Out, text.substr(line.Offset, line.Length), line, settings, shared,
                           trace, outcome)) {
        slice.AnyFailed = true;
      }
    }
  } catch (...) {
    // Handed to the writing thread, which raises it again.
    slice.Error = std::current_exception();
  }
}

// A chunk being calculated.
class TWork {
 public:
  TWork() = default;
  TWork(const TWork&) = delete;
  TWork& operator=(const TWork&) = delete;
  ~TWork() { Join(); }

  TBatchChunk Chunk;

  void Launch(const TRunSettings& settings, bool trace, unsigned threads) {
    const std::size_t lines = Chunk.Lines.size();
    const std::size_t wanted = (lines + kLinesPerSlice - 1) / kLinesPerSlice;
    Active_ = std::clamp<std::size_t>(wanted, 1, threads);
    if (Slices_.size() < Active_) {
      Slices_.resize(Active_);
    }
    for (std::size_t i = 0; i < Active_; ++i) {
      Slices_[i].From = lines * i / Active_;
      Slices_[i].To = lines * (i + 1) / Active_;
    }
    if (Active_ == 1) {
      RunSlice(Chunk, Slices_[0], settings, trace);
      return;
    }
    const TStopSignalsHeldBack held;
    for (std::size_t i = 0; i < Active_; ++i) {
      Threads_.emplace_back(
          [this, i, &settings, trace] { RunSlice(Chunk, Slices_[i], settings, trace); });
    }
  }

  void Join() {
    for (std::thread& thread : Threads_) {
      thread.join();
    }
    Threads_.clear();
  }

  // Writes the chunk's output in input order and flushes it, so that it is
  // out as soon as it is made; false when a write failed.
  bool Write(std::ostream& out, TBatchResult& result) {
    for (std::size_t i = 0; i < Active_; ++i) {
      const TSlice& slice = Slices_[i];
      if (slice.Error) {
        std::rethrow_exception(slice.Error);
      }
      result.AnyLineFailed = result.AnyLineFailed || slice.AnyFailed;
      out.write(slice.Out.data(), static_cast<std::streamsize>(slice.Out.size()));
      if (!out) {
        return false;
      }
    }
    out.flush();
    if (out) {
      result.LinesWritten += static_cast<std::int64_t>(Chunk.Lines.size());
    }
    return static_cast<bool>(out);
  }

 private:
  std::vector<TSlice> Slices_;
  std::size_t Active_ = 0;
  std::vector<std::thread> Threads_;
};

}  // namespace

bool TBatchReader::Refill() {
  if (Ended_) {
    return false;
  }
  std::streambuf* const buffer = In_.rdbuf();
  if (buffer == nullptr) {
    Ended_ = true;
    return false;
  }
  Pos_ = 0;
  End_ = 0;
  try {
    // What is at hand. When nothing is, sgetc waits for what arrives next,
    // however little: asking for a whole block would wait for the block or
    // the end, and hold back lines piped in slowly.
    const std::streamsize size = static_cast<std::streamsize>(Block_.size());
    std::streamsize available = buffer->in_avail();
    if (available <= 0) {
      if (std::istream::traits_type::eq_int_type(buffer->sgetc(),
                                                 std::istream::traits_type::eof())) {
        Ended_ = true;
        return false;
      }
      available = buffer->in_avail();
    }
    const std::streamsize wanted = available > 0 ? std::min(available, size) : size;
    End_ = static_cast<std::size_t>(
        std::max<std::streamsize>(buffer->sgetn(Block_.data(), wanted), 0));
    if (!Started_) {
      Started_ = true;
      // A mark cut by a short read is completed before it is judged.
      while (End_ > 0 && End_ < kByteOrderMark.size() &&
             kByteOrderMark.substr(0, End_) == std::string_view(Block_.data(), End_)) {
        const std::streamsize more = buffer->sgetn(
            Block_.data() + End_, static_cast<std::streamsize>(kByteOrderMark.size() - End_));
        if (more <= 0) {
          break;
        }
        End_ += static_cast<std::size_t>(more);
      }
      if (std::string_view(Block_.data(), End_).starts_with(kByteOrderMark)) {
        Pos_ = kByteOrderMark.size();
      }
    }
  } catch (...) {
    // A stream that raises on a failed read, as a file stream does.
    Failed_ = true;
    Ended_ = true;
    return false;
  }
  if (End_ == 0) {
    Ended_ = true;
    return false;
  }
  return true;
}

void TBatchReader::EndLine(TBatchChunk& chunk) {
  InLine_ = false;
  ++Number_;
  if (!TooLong_) {
    if (chunk.Text.size() > LineStart_ && chunk.Text.back() == '\r') {
      chunk.Text.pop_back();  // only one CR belongs to the line end
    }
    const std::size_t length = chunk.Text.size() - LineStart_;
    if (length <= kMaxBatchLineBytes) {
      if (IsBlank(std::string_view(chunk.Text).substr(LineStart_))) {
        chunk.Text.resize(LineStart_);
        return;
      }
      chunk.Lines.push_back({Number_, LineStart_, length, false});
      return;
    }
  }
  chunk.Text.resize(LineStart_);
  chunk.Lines.push_back({Number_, LineStart_, 0, true});
}

bool TBatchReader::AtHand() const {
  if (Pos_ < End_) {
    return true;
  }
  if (Ended_) {
    return false;
  }
  std::streambuf* const buffer = In_.rdbuf();
  try {
    return buffer != nullptr && buffer->in_avail() > 0;
  } catch (...) {
    return false;  // the read that follows meets the failure and reports it
  }
}

void TBatchReader::Fill(TBatchChunk& chunk, std::size_t maxLines, std::size_t maxBytes) {
  chunk.Text.clear();
  chunk.Lines.clear();
  if (InLine_) {
    // The line that had begun when the last chunk was handed on.
    chunk.Text.swap(Carried_);
    LineStart_ = 0;
  }
  while (true) {
    if (Pos_ == End_ && !chunk.Lines.empty() && !AtHand()) {
      // The next read would wait: the lines read so far are answered first,
      // and a line begun goes on in the next chunk.
      if (InLine_) {
        Carried_.assign(chunk.Text, LineStart_);
        chunk.Text.resize(LineStart_);
      }
      return;
    }
    if (Pos_ == End_ && !Refill()) {
      if (InLine_ && !Failed_) {
        EndLine(chunk);  // the last line, without a line end
      } else if (InLine_) {
        chunk.Text.resize(LineStart_);  // cut off by the failure: not a line
        InLine_ = false;
      }
      return;
    }
    if (!InLine_) {
      InLine_ = true;
      TooLong_ = false;
      LineStart_ = chunk.Text.size();
    }
    const char* const begin = Block_.data() + Pos_;
    const std::size_t available = End_ - Pos_;
    const char* const newline = static_cast<const char*>(std::memchr(begin, '\n', available));
    const std::size_t segment =
        newline == nullptr ? available : static_cast<std::size_t>(newline - begin);
    if (!TooLong_) {
      // One byte more than the limit may be the CR of a CR LF.
      if (chunk.Text.size() - LineStart_ + segment > kMaxBatchLineBytes + 1) {
        TooLong_ = true;
        chunk.Text.resize(LineStart_);
      } else {
        chunk.Text.append(begin, segment);
      }
    }
    Pos_ += segment;
    if (newline != nullptr) {
      ++Pos_;
      EndLine(chunk);
      if (chunk.Lines.size() >= maxLines || chunk.Text.size() >= maxBytes) {
        return;
      }
    }
  }
}

bool AppendBatchLine(std::string& out, std::string_view text, const TBatchLine& line,
                     const TRunSettings& settings, const TRunJson& shared, bool trace,
                     TOutcome& outcome) {
  try {
    if (line.TooLong) {
      throw TInputError("the line is longer than " +
                        FormatInt(static_cast<std::int64_t>(kMaxBatchLineBytes)) + " bytes");
    }
    std::array<std::string_view, 3> fields;
    const std::size_t count = FieldsOf(text, fields);
    if (count != fields.size()) {
      throw TInputError("expected the three fields TEMP TIME JAR, found " +
                        FormatInt(static_cast<std::int64_t>(count)));
    }
    const auto lastJar = static_cast<std::int32_t>(settings.Jars.size()) - 1;
    const TInputs inputs{ParseTemp(fields[0], "temp"),
                         ParseWhole(fields[1], kMinTime, kMaxTime, "time"),
                         static_cast<std::size_t>(ParseWhole(fields[2], 0, lastJar, "jar"))};
    Calculate(inputs, settings, trace, outcome);
    AppendOutcomeJson(out, outcome, shared, trace, line.Number);
    out += '\n';
    return true;
  } catch (const TInputError& error) {
    AppendErrorJson(out, line.Number, error.Message);
  } catch (const ACalc::ECalcError& error) {
    AppendErrorJson(out, line.Number, error.what());
  }
  out += '\n';
  return false;
}

TBatchResult RunBatch(std::istream& in, std::ostream& out, const TRunSettings& settings, bool trace,
                      unsigned threads) {
  // A trace can make a line's output many megabytes: one line at a time.
  const std::size_t maxLines = trace ? 1 : kChunkLines;
  const unsigned workers = trace ? 1 : std::max(threads, 1u);
  TBatchReader reader(in);
  TBatchResult result;
  std::array<TWork, 2> works;
  std::size_t now = 0;
  reader.Fill(works[now].Chunk, maxLines, kChunkBytes);
  if (!works[now].Chunk.Lines.empty()) {
    works[now].Launch(settings, trace, workers);
  }
  while (!works[now].Chunk.Lines.empty()) {
    TWork& next = works[1 - now];
    if (const int signal = StopSignal()) {
      // What is calculated is written; nothing more is read.
      works[now].Join();
      result.WriteFailed = !works[now].Write(out, result);
      result.StoppedBy = signal;
      break;
    }
    // With input at hand the next chunk is read while this one is
    // calculated, and calculated while this one is written. Otherwise the
    // read may wait for the next line: this chunk is answered first.
    const bool waiting = !reader.AtHand();
    if (waiting) {
      works[now].Join();
      if (!works[now].Write(out, result)) {
        result.WriteFailed = true;
        break;
      }
    }
    reader.Fill(next.Chunk, maxLines, kChunkBytes);
    if (!waiting) {
      works[now].Join();
    }
    if (!next.Chunk.Lines.empty()) {
      next.Launch(settings, trace, workers);
    }
    if (!waiting && !works[now].Write(out, result)) {
      result.WriteFailed = true;
      break;
    }
    now = 1 - now;
  }
  if (result.StoppedBy == 0 && StopSignal() != 0 && !result.WriteFailed) {
    // The signal came with the end of the input it gave: every line read
    // was written, but the run did not end by itself.
    result.StoppedBy = StopSignal();
  }
  result.ReadFailed = reader.Failed();
  result.LinesRead = reader.LinesRead();
  return result;
}

}  // namespace jarheat::cli
