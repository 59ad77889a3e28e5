#include "formats/TableText.h"

#include "formats/RecordLine.h"
#include "model/RecordStore.h"

namespace travenor {

std::string tableText(const RecordStore& store, int first, int last) {
    std::string text;
    text.reserve(static_cast<std::size_t>(last >= first ? last - first + 3 : 2) * 80);
    text += table::TITLE_LINE + table::LINE_END;
    text += table::HEADER_LINE + table::LINE_END;
    for (int n = first; n <= last; ++n) {
        if (!RecordStore::hasSlot(n) || store.isEmpty(n)) continue;
        if (const auto line = recordLine(store, n)) text += *line + table::LINE_END;
    }
    return text;
}

}  // namespace travenor
