// The batch record's reader (what jarheat-record takes on standard input)
// on any bytes: it gives a record within its bounds (jars, or a measured
// run's probes) or a TInputError, and a record it gives is written and read
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  jarheat::cli::TRecord record;
  try {
    record = jarheat::cli::ParseRecordJson(text);
  } catch (const jarheat::cli::TInputError&) {
    return 0;
  }
  // Jars, or a measured run with its probes; the deciding one among them.
  if (record.Jars.size() > jarheat::cli::kMaxRecordJars) std::abort();
  if (record.Jars.empty()) {
    if (!record.Log || record.Log->Probes.empty() ||
        record.Log->Deciding >= record.Log->Probes.size() || record.Deciding != 0) {
      std::abort();
    }
  } else if (record.Deciding >= record.Jars.size()) {
    std::abort();
  }
  const jarheat::cli::TRecord back =
      jarheat::cli::ParseRecordJson(jarheat::cli::RecordJson(record));
  if (back.Jars.size() != record.Jars.size() || back.Temp != record.Temp ||
      back.Notes != record.Notes || back.Log.has_value() != record.Log.has_value() ||
      (!record.Jars.empty() && back.Jars.front().Heat != record.Jars.front().Heat) ||
      (record.Log && back.Log->Probes.front().Curve != record.Log->Probes.front().Curve)) {
    std::abort();
  }
  return 0;
}
