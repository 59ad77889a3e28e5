#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/TableText.h"
#include "model/Record.h"

namespace travenor {

class FileSystem;
class RecordStore;
class TableView;

// The record table: title, header and one line per non-empty record, shown in
// the table box and kept in the print buffer.
class RecordTable {
  public:
    static constexpr std::int16_t DEFAULT_FIRST = table::FIRST_RECORD;
    // Every record the store holds: a download fills slots up to 4000.
    static constexpr std::int16_t DEFAULT_LAST = table::LAST_RECORD;
    static constexpr const char* SCRATCH_NAME = "lishi.txt";

    // scratchFolder is the program's folder; the table passes through a
    // scratch file there while it is built.
    RecordTable(RecordStore& store, TableView& view, FileSystem& files, std::string scratchFolder);

    // Records 1 to 4000 into the table box and the print buffer.
    void showTable();
    // Records first to last into the print buffer. A bound of 0 stands for
    // its default (1, 4000) and then the table box shows the same text.
    void printBuffer(std::int16_t first, std::int16_t last);
    // Marks every slot empty and shows the empty table.
    void clearRecords();

    // An opened file's text in the table box. A record table's records
    // replace the store's, so that Print and Save work on what is shown; the
    // store of a file that is no record table is left as it was, and Print
    // says there is nothing to print until the box shows a table again.
    void showOpenedText(const std::string& text, const RecordSet* records);
    // Whether the box shows an opened file that is no record table.
    bool showsTextWithoutRecords() const { return otherText; }

    // How many records a download read that no Save has kept since: the
    // window is then their only copy once the instrument is cleared. Open
    // and Clear put other records in their place.
    std::int32_t recordsNotSaved() const { return notSaved; }
    void downloadRead(std::int32_t records) { notSaved = records; }
    void tableSaved() { notSaved = 0; }

    // The records the table shows.
    const RecordStore& records() const { return store; }

    // Empty where the table is built without a scratch file.
    std::string scratchPath() const;

  private:
    RecordStore& store;
    TableView& view;
    FileSystem& files;
    std::string scratchFolder;
    bool otherText = false;
    std::int32_t notSaved = 0;
};

}  // namespace travenor
