#include <gtest/gtest.h>

#include "formats/ExportReader.h"
#include "formats/RecordExport.h"
#include "link/DecodedReply.h"
#include "model/RecordStore.h"
#include "sim/InstrumentModel.h"

namespace travenor {
namespace {

RecordStore simulatedStore(int count) {
    RecordStore store;
    store.markAllEmpty();
    const auto records = sim::InstrumentModel::generateRecords(count, 11);
    for (int n = 1; n <= count; ++n)
        store.store(n, DecodedReply::from(records[static_cast<std::size_t>(n - 1)]).record());
    return store;
}

// Every record of a CSV or JSON export reads back as the very record,
// markers and set primary included.
TEST(ExportReader, ReadsBackEveryRecordOfBothFormats) {
    const RecordStore store = simulatedStore(400);
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json}) {
        const ReadTable read = readRecordFile(exportRecords(store, format));
        ASSERT_TRUE(read.isTable);
        EXPECT_TRUE(read.unread.empty()) << read.unread.front().reason;
        ASSERT_EQ(read.records.size(), 400u);
        for (const auto& [n, record] : read.records) {
            EXPECT_EQ(record, *store.read(n)) << "record " << n;
            EXPECT_EQ(exportCells(n, record), exportCells(n, *store.read(n))) << "record " << n;
        }
    }
}

// A row the program could not have written is left out, with its line and
// why; the other rows are read.
TEST(ExportReader, LeavesOutRowsTheProgramCouldNotHaveWritten) {
    const std::string header =
        "number,channel,primary_A,secondary_R_A,secondary_S_A,secondary_T_A,"
        "ratio_error_percent,set_primary_A,rated_secondary_A,measured_ratio_primary_A,status\r\n";
    const std::string good = "1,R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,\r\n";
    const struct {
        const char* row;
        const char* reason;  // nullptr: the row is read
    } cases[] = {
        {"2,S,,4.000,4.000,4.000,-0.3,600,5.0,,primary overload; ratio out of range", nullptr},
        {"2,,30.0,0.25,0.25,0.25,,600,5.0,,no ratio error; ratio out of range; no phase", nullptr},
        {"2,R,600.0,5.000,5.000,5.000,0.5,600,1.0,120,", nullptr},
        // The same values as a script writes them again.
        {"2,R,600,5,5.0,5.00,+0.5,600.0,5,600.0,", nullptr},
        {"2,R,6e2,5E0,0.5e1,5.000,-0,600,5,6.0e+2,", nullptr},
        {"2,R,600.0,0.0125,1.25e-2,1e-06,0.5,600,5.0,600,", nullptr},
        // A spreadsheet's 1000.0 and 2000.0 are values, not the instrument's
        // overload and error counts of tenths.
        {"2,R,1000.0,2000.0,2000.00,2e3,0.5,1000.0,1.0,998.0,", nullptr},
        {"2,R,600.0,5.000,5.000,5.000,0.55,600,5.0,600,", "ratio_error_percent \"0.55\""},
        {"2,R,600.0,5.000,5.000,5.000,0.5,600.5,5.0,600,", "set_primary_A \"600.5\""},
        {"2,R,600.0,5.000,5.000,1e-07,0.5,600,5.0,600,", "secondary_T_A \"1e-07\""},
        {"2,R,600.0,5.000,5.000,5.000,0.5,600,5.05,600,", "rated_secondary_A \"5.05\""},
        {"2,R,600.0,5.000,nan,5.000,0.5,600,5.0,600,", "secondary_S_A \"nan\""},
        {"2,R,600.0,5.000,-5.0,5.000,0.5,600,5.0,600,", "secondary_S_A \"-5.0\""},
        {"2,R,65536,5.000,5.000,5.000,0.5,600,5.0,600,", "primary_A \"65536\""},
        {"2,R,600.0000001,5.000,5.000,5.000,0.5,600,5.0,600,", "primary_A"},
        {"2,R,,5.000,5.000,5.000,0.5,600,5.0,600,", "status"},
        {"2,R,600.0,5.000,5.000,5.000,0.5,600,5.0,6.5,", "measured_ratio_primary_A \"6.5\""},
        {"2,R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,primary overload", "status"},
        {"2,X,600.0,5.000,5.000,5.000,0.5,600,5.0,600,", "channel \"X\""},
        {"4001,R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,", "\"4001\" is not a record number"},
        {"1,R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,", "record 1 came before"},
        {"2,R,600.0,5.000", "it holds 4 fields, not 11"},
        {"2,\"R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,", "a quoted field has no closing quote"},
        // A quoted line end is part of its field: the row is whole, its
        // status is no status the program writes.
        {"2,R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,\"a\r\n\"\"b\"\"\"", "status \"a\r\n\"b\"\""},
    };
    for (const auto& c : cases) {
        const ReadTable read = readRecordExport(header + good + c.row + "\r\n");
        ASSERT_TRUE(read.isTable) << c.row;
        ASSERT_GE(read.records.size(), 1u) << c.row;
        EXPECT_EQ(read.records.front().first, 1);
        if (c.reason == nullptr) {
            EXPECT_TRUE(read.unread.empty()) << c.row << ": " << read.unread.front().reason;
            EXPECT_EQ(read.records.size(), 2u) << c.row;
            continue;
        }
        ASSERT_EQ(read.unread.size(), 1u) << c.row;
        EXPECT_EQ(read.unread.front().line, 3u) << c.row;
        EXPECT_NE(read.unread.front().reason.find(c.reason), std::string::npos)
            << c.row << ": " << read.unread.front().reason;
    }
}

// What of a text is read: an export's columns in any order and with any
// line end, the good objects of a JSON array that is cut or holds a bad
// element; a header that names a column twice or lacks one is refused whole.
TEST(ExportReader, TellsAnExportOfOursFromOtherText) {
    const std::string row = "1,R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,";
    const std::string header =
        "number,channel,primary_A,secondary_R_A,secondary_S_A,secondary_T_A,"
        "ratio_error_percent,set_primary_A,rated_secondary_A,measured_ratio_primary_A,status";
    const std::string two = row + "\r2" + row.substr(1);
    const std::string object =
        "{\"number\": 3, \"channel\": \"T\", \"primary_A\": 1.500, "
        "\"secondary_R_A\": 0.0125, \"secondary_S_A\": 0.0125, \"secondary_T_A\": 0.0125, "
        "\"ratio_error_percent\": -0.2, \"set_primary_A\": null, \"rated_secondary_A\": 0.1, "
        "\"measured_ratio_primary_A\": 12, \"status\": \"\"}";
    const std::string four = std::string(object).replace(11, 1, "4");
    const struct {
        std::string text;
        bool isExport;
        std::size_t records, unread;
        const char* refusal;
        std::string lastUnread = {};  // where the last row left out is
    } cases[] = {
        {"[]", true, 0, 0, ""},
        {"\xEF\xBB\xBF[\n  " + object + "\n]\n", true, 1, 0, ""},
        {header + "\r" + two + "\r", true, 2, 0, ""},
        {header + "\n" + two + "\r\n", true, 2, 0, ""},
        {"status,channel,primary_A,secondary_R_A,secondary_S_A,secondary_T_A,"
         "ratio_error_percent,set_primary_A,rated_secondary_A,measured_ratio_primary_A,number\r\n"
         ",R,600.0,5.000,5.000,5.000,0.5,600,5.0,600,1\r\n",
         true, 1, 0, ""},
        {header + ",number\r\n" + row + ",2\r\n", false, 0, 0,
         "its header names the column number twice"},
        {"number,channel\r\n", false, 0, 0, "its header has no column primary_A"},
        {"[" + object + ",\n" + four.substr(0, four.size() - 3), true, 1, 1, ""},
        {"[" + object + ",\n" + four + "\n", true, 2, 1, ""},
        {"[" + object + ", 42, {\"a\": [1, {}]},\n" + four + "]", true, 2, 2, ""},
        {"[{\"number\": 4, \"channel\": \"T\", \"number\": 5}, " + object + "]", true, 1, 1, ""},
        {"[{\"port\": 1, \"device\": null}]", false, 0, 0, ""},
        {"[{\"number\": 1", false, 0, 0, ""},
        // Lines counted past a quoted line end; a column named on a line of many.
        {header + "\r\n" + row + "\"a\r\nb\"\r\n2,R\r\n", true, 0, 2, "", "line 4"},
        {"[" + object + ", 42, " + four + "]", true, 2, 1, "",
         "line 1 (column " + std::to_string(object.size() + 4) + ")"},
        {"Dear Sir,\r\n", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const ReadTable read = readRecordExport(c.text);
        EXPECT_EQ(read.isTable, c.isExport) << c.text;
        EXPECT_EQ(read.records.size(), c.records) << c.text;
        EXPECT_EQ(read.unread.size(), c.unread) << c.text;
        EXPECT_EQ(read.refusal, c.refusal) << c.text;
        if (!c.lastUnread.empty() && !read.unread.empty()) {
            EXPECT_EQ(read.unread.back().where(), c.lastUnread) << c.text;
        }
    }
}

}  // namespace
}  // namespace travenor
