#include "shell/RecordTable.h"

#include <utility>

#include "formats/TableText.h"
#include "model/RecordStore.h"
#include "platform/FileSystem.h"
#include "shell/RecordViews.h"

namespace travenor {

RecordTable::RecordTable(RecordStore& store, TableView& view, FileSystem& files,
                         std::string scratchFolder)
    : store(store), view(view), files(files), scratchFolder(std::move(scratchFolder)) {}

std::string RecordTable::scratchPath() const {
    if (scratchFolder.empty()) return {};
    return scratchFolder + "/" + SCRATCH_NAME;
}

void RecordTable::showTable() {
    printBuffer(0, 0);
}

void RecordTable::printBuffer(std::int16_t first, std::int16_t last) {
    bool display = false;
    if (first == 0) {
        first = DEFAULT_FIRST;
        display = true;
    }
    if (last == 0) {
        last = DEFAULT_LAST;
        display = true;
    }

    // The table passes through the scratch file, and what is shown is the
    // text made here: a scratch file that cannot be made safely (an installed
    // program, a folder others write to) or that came back otherwise never
    // changes what the user sees.
    const std::string text = tableText(store, first, last);
    if (!scratchFolder.empty()) files.passThroughScratch(scratchPath(), text);

    if (display) {
        otherText = false;
        view.showTableText(text);
        view.setPrintText(text);
    } else {
        view.setPrintText(text);
    }
}

void RecordTable::showOpenedText(const std::string& text, const RecordSet* records) {
    otherText = records == nullptr;
    notSaved = 0;
    if (records != nullptr) {
        store.replaceWith(*records);
    }
    view.showTableText(text);
}

void RecordTable::clearRecords() {
    store.markAllEmpty();
    notSaved = 0;
    showTable();
}

}  // namespace travenor
