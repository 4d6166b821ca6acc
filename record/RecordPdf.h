#pragma once

// The record on one A4 page (a load too large for it goes on over more), as
// a PDF with real, searchable text and its fonts embedded: the lines a canner fills in by hand
// (product, batch, retort, initial temperature, operator, signature), when and with which version
// it was made, the inputs with every parameter of every jar, the chart, per jar its F-value and
// parts, minutes above 100 °C, peak and the verdict against the target.

#include "cli/Record.h"

#include <QByteArray>

#include <string>
#include <string_view>

namespace jarheat::record {

// Needs a QApplication (the chart is a widget), on any platform, offscreen
// included.
QByteArray RecordPdf(const cli::TRecord& record);

// The SHA-256 of a measured run's log file, read again from its path, in
// lower-case hex. Raises files::EFileError, naming the file, when it cannot
// be read or is no longer the size it had.
std::string LogFileHash(const cli::TRecordLog& log);

// Writes RecordPdf to `path` (UTF-8) in one step (with the log's SHA-256
// worked out first where the record leaves it empty): the file is whole or
// untouched. Raises files::EFileError, naming the file.
void WriteRecordPdf(const cli::TRecord& record, std::string_view path);

}  // namespace jarheat::record
