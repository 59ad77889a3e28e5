#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "formats/RecordExport.h"

namespace travenor {
class RecordStore;
}

namespace travenor::cli {

class Instrument;

// The output made of the records read; `shortfall` says what of the input
// was not read (empty when all of it was).
// Nothing when the records cannot make that output (a job that does not fit
// them): said, a usage error.
using Render =
    std::function<std::optional<std::string>(const RecordStore&, const std::string& shortfall)>;

// The commands, each returning its exit code; what they write goes to
// `output` (a file, or a stream as streamOf() reads it).
int listPorts(bool json);
// With `force` false, a download that did not end complete never replaces an
// existing output file: it goes beside it, its name with ".partial".
int download(Instrument& instrument, const Render& render, const QString& output, bool quiet,
             bool force);
int live(Instrument& instrument, ExportFormat format, int count, const QString& output);
int convert(const QString& file, const Render& render, const QString& output);

}  // namespace travenor::cli
