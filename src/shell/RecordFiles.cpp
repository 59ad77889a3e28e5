#include "shell/RecordFiles.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "formats/ExportReader.h"
#include "formats/RecordExport.h"
#include "formats/TableReader.h"
#include "model/RecordStore.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "shell/RecordTable.h"
#include "shell/RecordViews.h"

namespace travenor {

std::string presetFilePath(const std::string& folder, const std::string& shortDate) {
    std::string date = shortDate;
    std::replace_if(
        date.begin(), date.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
    return folder + "/" + RecordFiles::PRESET_PREFIX + date;
}

namespace {

// Whether the box can show the text without freezing the window.
FileOutcome showable(const std::string& bytes) {
    std::size_t lines = 0;
    for (std::size_t begin = 0; begin < bytes.size(); ++lines) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) end = bytes.size();
        const bool crlf = end > begin && bytes[end - 1] == '\r';
        if (end - begin - (crlf ? 1 : 0) > RecordFiles::LONGEST_LINE)
            return {false, "It is not a record table: a line of it holds more than " +
                               std::to_string(RecordFiles::LONGEST_LINE) + " characters."};
        if (lines >= RecordFiles::MOST_LINES)
            return {false, "It is not a record table: it holds more than " +
                               std::to_string(RecordFiles::MOST_LINES) + " lines."};
        begin = end + 1;
    }
    return {};
}

}  // namespace

RecordFiles::RecordFiles(RecordTable& table, TableView& view, FileDialogs& dialogs,
                         FileSystem& files, MessageBox& messages,
                         std::function<std::string()> presetFileName)
    : table(table),
      view(view),
      dialogs(dialogs),
      files(files),
      messages(messages),
      presetFileName(std::move(presetFileName)) {}

void RecordFiles::openTable() {
    const auto path = dialogs.showOpen(presetFileName(), OPEN_FILTER);
    if (!path) return;
    if (pathChosen) pathChosen(*path);
    openFile(*path);
}

void RecordFiles::openFile(const std::string& chosen) {
    const std::string* path = &chosen;
    LoadedText file;
    FileOutcome read = files.loadText(*path, file);
    if (read.ok) read = showable(file.bytes);
    if (!read.ok) {
        qCInfo(logFiles).noquote() << "open of" << QString::fromStdString(*path)
                                   << "refused:" << QString::fromStdString(read.reason);
        messages.show("The file could not be opened:\r\n" + *path + "\r\n" + read.reason, "Open");
        return;
    }
    ReadTable records = readRecordTable(file.bytes);
    std::string text = file.text;
    bool exported = false;
    if (!records.isTable) {
        // An export of ours is records too, shown as their table.
        if (ReadTable fromExport = readRecordExport(file.bytes); fromExport.isTable) {
            records = std::move(fromExport);
            RecordStore store;
            store.markAllEmpty();
            store.replaceWith(records.records);
            text = tableText(store);
            exported = true;
        }
    }
    qCInfo(logFiles).noquote() << "opened" << QString::fromStdString(*path) << "with"
                               << records.records.size() << "records";
    table.showOpenedText(text, records.isTable ? &records.records : nullptr);
    // Save writes an export's table, not its bytes.
    if (exported)
        opened.reset();
    else
        opened = Opened{std::move(file.bytes), view.tableText()};
    if (!records.unread.empty())
        messages.show("The file is shown, but " + std::to_string(records.unread.size()) +
                          (records.unread.size() == 1
                               ? " line of it holds no record; printing leaves it out:\r\n"
                               : " lines of it hold no record; printing leaves them out:\r\n") +
                          unreadSummary(records.unread),
                      "Open");
}

void RecordFiles::saveTable() {
    const auto path = dialogs.showSave(presetFileName(), SAVE_FILTER);
    if (!path) return;
    if (pathChosen) pathChosen(*path);
    // The scratch file is removed again each time the table is built: a
    // table saved there would be gone with the next Read or Clear.
    if (const std::string scratch = table.scratchPath();
        !scratch.empty() && files.samePlace(*path, scratch)) {
        qCInfo(logFiles).noquote()
            << "save to" << QString::fromStdString(*path) << "refused: the scratch file";
        messages.show("The file could not be saved:\r\n" + *path +
                          "\r\nThe program keeps its scratch file under this name and removes "
                          "it each time the table is built. Choose another name.\r\n"
                          "The records are not saved.",
                      "Save");
        return;
    }
    // The old file is replaced only by a whole new one; when that cannot be
    // done the user must know the records were not kept.
    const std::string shown = view.tableText();
    const auto endsWith = [&path](const char* suffix) {
        const std::string lower = QString::fromStdString(*path).toLower().toStdString();
        const std::string end(suffix);
        return lower.size() >= end.size() &&
               lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    const std::optional<ExportFormat> format = endsWith(".csv")    ? ExportFormat::Csv
                                               : endsWith(".json") ? ExportFormat::Json
                                                                   : std::optional<ExportFormat>();
    if (format && table.showsTextWithoutRecords()) {
        messages.show("The file could not be saved:\r\n" + *path +
                          "\r\nThe window shows a file that holds no records; CSV and JSON hold "
                          "records only.",
                      "Save");
        return;
    }
    const FileOutcome saved =
        format ? files.saveBytes(*path, exportRecords(table.records(), *format))
        : opened && opened->shown == shown ? files.saveBytes(*path, opened->bytes + "\r\n")
                                           : files.saveText(*path, shown + "\r\n");
    if (saved.ok) {
        qCInfo(logFiles).noquote() << "records saved to" << QString::fromStdString(*path);
        table.tableSaved();
        return;
    }
    qCInfo(logFiles).noquote() << "save to" << QString::fromStdString(*path)
                               << "refused:" << QString::fromStdString(saved.reason);
    messages.show("The file could not be saved:\r\n" + *path + "\r\n" + saved.reason +
                      "\r\nThe records are not saved.",
                  "Save");
}

}  // namespace travenor
