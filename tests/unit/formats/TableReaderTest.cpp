/*
 * Tests readRecordTable, which parses table text as tableText and recordLine write it back into
 * numbered records. Each line it cannot use is reported with its line number and a reason. One
 * test round-trips random stores through tableText; others place one damaged line after a good
 * one, or feed whole files with different line ends, blanks, byte-order marks and text that is no
 * table. In the result, isTable says whether a header was found, records holds (number, record)
 * pairs in file order, and unread lists the skipped lines, which unreadSummary turns into one
 * sentence.
 */
#include <gtest/gtest.h>

#include <random>

#include "formats/RecordLine.h"
#include "formats/TableReader.h"
#include "formats/TableText.h"
#include "model/RecordStore.h"

namespace travenor {
namespace {

// The title and header lines as Save writes them.
std::string top() {
    return table::TITLE_LINE + "\r\n" + table::HEADER_LINE + "\r\n";
}
const std::string LINE_5 =
    "NO.0005    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     R";

// Any reading of any range code, markers included.
Current anyCurrent(std::mt19937& random) {
    static constexpr std::uint8_t CODES[] = {0x30, 0x31, 0x32, 0x33, 0x40,
                                             0x41, 0x42, 0x43, 0x04, 0x45};
    // One draw in twenty gives the overload count, one gives the measuring-error count, and the
    // other eighteen give any 16-bit count.
    const unsigned pick = random() % 20;
    const std::uint16_t count = pick == 0   ? Current::OVERLOAD
                                : pick == 1 ? Current::MEASURING_ERROR
                                            : static_cast<std::uint16_t>(random() % 65536);
    return {count, CODES[random() % std::size(CODES)]};
}

// Every table the program can make reads back to its records: the same
// numbers, values and lines.
TEST(TableReader, EveryTableReadsBackToItsRecords) {
    // The fixed seed makes every run draw the same twenty stores.
    std::mt19937 random(20261209);
    for (int round = 0; round < 20; ++round) {
        RecordStore store;
        // All slots get the empty mark, so the table holds only the records drawn below.
        for (int n = 0; n <= RecordStore::LAST_SLOT; ++n) store.markEmpty(n);
        std::vector<int> numbers;
        for (int n = 1; n <= RecordStore::LAST_SLOT; ++n) {
            // About one slot in eight, from 1 to 4000, gets a record.
            if (random() % 8 != 0) continue;
            Record record;
            record.slot = Record::Slot::Filled;
            record.primary = anyCurrent(random);
            for (Current& secondary : record.secondary) secondary = anyCurrent(random);
            record.error = {static_cast<std::uint8_t>(random() % 256)};
            // Four draws in five give channel 0 to 2. The fifth gives 0 to 15, so channels with no
            // phase letter occur too.
            record.channel =
                static_cast<std::int16_t>(random() % 5 == 0 ? random() % 16 : random() % 3);
            record.ratio = {random() % 6 != 0, static_cast<std::int64_t>(random() % 100000),
                            static_cast<std::uint8_t>(random() % 256)};
            // An out-of-range ratio is given primary 0, so it can equal the ratio read back from
            // the table.
            if (!record.ratio.inRange) record.ratio.primary = 0;
            store.store(n, record);
            numbers.push_back(n);
        }
        // Writes slots 1 to 4000 as one table and adds the trailing blank line a table saved again
        // after Open carries.
        const ReadTable read = readRecordTable(tableText(store, 1, 4000) + "\r\n");
        ASSERT_TRUE(read.isTable);
        // No line may be left unread; the message names any that are.
        EXPECT_EQ(read.unread.size(), 0u) << unreadSummary(read.unread);
        ASSERT_EQ(read.records.size(), numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const auto& [number, record] = read.records[i];
            const Record& stored = *store.read(numbers[i]);
            ASSERT_EQ(number, numbers[i]);
            // Beyond equal fields, each read record must print the same line as the record it came
            // from.
            EXPECT_EQ(recordLine(number, record), recordLine(number, stored));
            EXPECT_EQ(record.primary, stored.primary) << number;
            EXPECT_EQ(record.secondary, stored.secondary) << number;
            EXPECT_EQ(record.error, stored.error) << number;
            EXPECT_EQ(record.ratio, stored.ratio) << number;
            // Any stored channel outside 0 to 2 comes back as channel 3.
            EXPECT_EQ(record.channel,
                      stored.channel >= 0 && stored.channel <= 2 ? stored.channel : 3);
            EXPECT_FALSE(record.setPrimary);
        }
    }
}

// A line that is not one the program writes is told by its number and left
// out; the lines around it are read.
TEST(TableReader, DamagedLinesAreToldAndLeftOut) {
    // Each damaged line is paired with the exact reason reported for it. Repeating LINE_5 shows
    // that a number read twice is refused, and the last case glues a non-ASCII byte onto the
    // phase.
    const struct {
        std::string line;
        const char* reason;
    } cases[] = {
        {"NO.0006    12.30A    4.998A      5.001A     4.997A   -0.2%     600/5A     R",
         "\"12.30A\" is not a current"},
        {"NO.0006    600.0A    4.998A      5.001A     4.997A   -11%     600/5A     R",
         "\"-11%\" is not a ratio error"},
        {"NO.0006    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5     R",
         "\"600/5\" is not a ratio"},
        {"NO.0006    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     X",
         "\"X\" is not a phase"},
        {"NO.0006     600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     R",
         "its columns are not where the table puts them"},
        {"NO.0006    600.0A    4.998A      5.001A     4.997A   -0.2%     R",
         "it holds 6 fields, not 7"},
        {"NO.5000    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     R",
         "record number 5000 is outside 1 to 4000"},
        {"NO.0000    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     R",
         "record number 0 is outside 1 to 4000"},
        {LINE_5, "record 5 came before"},
        {"Total: 3 records", "it is not a record line"},
        {"NO.0006    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     R\xE9",
         "\"R\xE9\" is not a phase"},
    };
    for (const auto& c : cases) {
        const ReadTable read = readRecordTable(top() + LINE_5 + "\r\n" + c.line + "\r\n");
        ASSERT_EQ(read.records.size(), 1u) << c.line;
        EXPECT_EQ(read.records[0].first, 5);
        ASSERT_EQ(read.unread.size(), 1u) << c.line;
        EXPECT_EQ(read.unread[0].line, 4u);
        EXPECT_EQ(read.unread[0].reason, c.reason) << c.line;
    }
}

// What files hold besides what Save wrote: LF or CR ends, blank lines (a table
// saved again after Open gains one), trailing blanks, 8-bit text around the
// table, a byte-order mark; and files that are no table at all.
TEST(TableReader, FilesAsTheyComeAndTextsThatAreNoTable) {
    const std::string line27 =
        "NO.0027        OL    0.000A      0.000A     0.000A     --%     ---/5A     - -";
    // Each text is paired with whether it counts as a table and how many records it yields. None
    // may report an unread line: blank lines, trailing blanks and tabs, and text before the header
    // are passed over silently. Without a header, nothing is read and nothing is reported, even
    // valid record lines.
    const struct {
        const char* what;
        std::string text;
        bool isTable;
        std::size_t records;
    } cases[] = {
        {"as Save writes it", top() + LINE_5 + "\r\n" + line27 + "\r\n\r\n", true, 2},
        {"LF only", "Travenor\n" + table::HEADER_LINE + "\n" + LINE_5 + "\n" + line27, true, 2},
        {"CR only", "Travenor\r" + table::HEADER_LINE + "\r" + LINE_5 + "\r" + line27 + "\r", true,
         2},
        {"saved twice after Open", top() + LINE_5 + "\r\n" + line27 + "\r\n\r\n\r\n\r\n", true, 2},
        {"blanks trimmed and added",
         "\r\n    NO.       Ih       Ir          Is         It      F.Er     Ratio      CH\r\n" +
             LINE_5 + "   \r\n\r\n" + line27 + "\t\r\n",
         true, 2},
        {"8-bit title",
         "Pr\xFC"
         "fprotokoll \xE9t\xE9\r\n" +
             table::HEADER_LINE + "\r\n" + LINE_5,
         true, 1},
        {"byte-order mark", "\xEF\xBB\xBF" + top() + LINE_5, true, 1},
        {"empty table", top(), true, 0},
        {"no header", LINE_5 + "\r\n" + line27 + "\r\n", false, 0},
        {"a letter", "Dear Sir,\r\nthe records follow.\r\n", false, 0},
        {"nothing", "", false, 0},
    };
    for (const auto& c : cases) {
        const ReadTable read = readRecordTable(c.text);
        EXPECT_EQ(read.isTable, c.isTable) << c.what;
        EXPECT_EQ(read.records.size(), c.records) << c.what;
        EXPECT_TRUE(read.unread.empty()) << c.what << ": " << unreadSummary(read.unread);
    }
    // With a limit of 2, the first two entries are listed and the rest are counted, so three
    // entries end in "and 1 more".
    EXPECT_EQ(unreadSummary({{4, "a"}, {9, "b"}, {12, "c"}}, 2),
              "line 4: a; line 9: b; and 1 more");
}

}  // namespace
}  // namespace travenor
