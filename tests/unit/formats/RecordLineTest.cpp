/*
 * Tests the record store's slot bounds and its empty mark, and the fixed-width text line that
 * recordLine builds for a stored record. Records are built from display texts with test::recordOf.
 * The lines are compared byte for byte, by length, and by the column where each field ends
 * relative to table::HEADER_LINE.
 */
#include <gtest/gtest.h>

#include "formats/RecordLine.h"
#include "formats/TableText.h"
#include "model/RecordStore.h"
#include "support/RecordOfTexts.h"

namespace travenor {
namespace {

// Slots 0 to 4000 are valid. Outside them, store and markEmpty return false and read returns null.
TEST(RecordStore, BoundsAreZeroTo4000) {
    RecordStore store;
    const Record r = test::recordOf({"1A", "2A", "3A", "4A", "+1%", "600/5A", 1});
    EXPECT_TRUE(store.store(0, r));
    EXPECT_TRUE(store.store(4000, r));
    EXPECT_FALSE(store.store(-1, r));
    EXPECT_FALSE(store.store(4001, r));
    EXPECT_FALSE(store.markEmpty(4001));
    EXPECT_FALSE(store.markEmpty(-1));
    EXPECT_EQ(store.read(4001), nullptr);
    EXPECT_EQ(store.read(-1), nullptr);
    EXPECT_EQ(*store.read(4000), r);
    EXPECT_EQ(*store.read(0), r);
    // Slot 3999 was never written, so it reads as a default Record.
    EXPECT_EQ(*store.read(3999), Record{});
}

TEST(RecordStore, MarkEmptyWritesTheEmptyValues) {
    RecordStore store;
    store.store(5, test::recordOf({"1A", "2A", "3A", "4A", "+1%", "600/5A", 2}));
    ASSERT_TRUE(store.markEmpty(5));
    const RecordTexts r = recordTexts(*store.read(5));
    // Marking empty leaves 30000 in all four currents, error 0 and channel 0; the ratio still
    // reads 600/5A.
    EXPECT_EQ(r.Ih, "30000");
    EXPECT_EQ(r.Ir, "30000");
    EXPECT_EQ(r.Is, "30000");
    EXPECT_EQ(r.It, "30000");
    EXPECT_EQ(r.FEr, "0");
    EXPECT_EQ(r.Ratio, "600/5A");
    EXPECT_EQ(r.CH, 0);
    EXPECT_TRUE(store.isEmpty(5));
    // isEmpty follows the mark, not the contents: slot 6 was never written and still is not empty.
    EXPECT_FALSE(store.isEmpty(6));
}

// The ruler of the table: four lines, byte for byte.
TEST(RecordLine, RulerLines) {
    RecordStore store;
    store.store(1, test::recordOf({"600.0A", "4.998A", "5.001A", "4.997A", "-0.2%", "600/5A", 0}));
    store.store(27, test::recordOf({"    OL", "0.000A", "0.000A", "0.000A", "--%", "---/5A", 3}));
    store.store(4000,
                test::recordOf({"120.0A", "1.000A", "1.000A", "1.002A", "+12.7%", "600/5A", 2}));
    // A record of empty texts still gets a line: its number, 67 blanks, then R for channel 0.
    store.store(2, test::recordOf({"", "", "", "", "", "", 0}));
    const std::pair<int, std::string> cases[] = {
        {1, "NO.0001    600.0A    4.998A      5.001A     4.997A   -0.2%     600/5A     R"},
        {27, "NO.0027        OL    0.000A      0.000A     0.000A     --%     ---/5A     - -"},
        {4000, "NO.4000    120.0A    1.000A      1.000A     1.002A   +12.7%     600/5A     T"},
        {2, "NO.0002" + std::string(67, ' ') + "R"},
    };
    // A wider error text such as +12.7% adds one column, and the "- -" phase of channel 3 adds
    // two. Against the 75 of record 1, that gives 76 and 77.
    const std::size_t lengths[] = {75, 77, 76, 75};
    int i = 0;
    for (const auto& [n, text] : cases) {
        const auto line = recordLine(store, n);
        ASSERT_TRUE(line) << "record " << n;
        EXPECT_EQ(*line, text) << "record " << n;
        EXPECT_EQ(line->size(), lengths[i++]) << "record " << n;
    }
}

// Each field ends where the header says: Ih one column after "Ih", Ir/Is/It
// two after, F.Er with "F.Er", Ratio one after, the phase under "C".
TEST(RecordLine, FieldsLineUpWithTheHeader) {
    RecordStore store;
    store.store(9, test::recordOf({"12.345A", "1.000A", "0.998A", "1.001A", "+0.5%", "600/5A", 1}));
    const std::string line = *recordLine(store, 9);
    const std::string& header = table::HEADER_LINE;
    // Returns the 0-based column of the last character of word's first match in s. The checks
    // below add the found text's length minus one to get the last column of their own field.
    auto endOf = [](const std::string& s, const std::string& word, std::size_t from = 0) {
        return s.find(word, from) + word.size() - 1;  // 0-based column of the last character
    };
    // "12.345A" is seven characters, so +6 is its last column, which must sit one past the end of
    // "Ih".
    EXPECT_EQ(line.find("12.345A") + 6, endOf(header, "Ih") + 1);
    EXPECT_EQ(line.find("1.000A") + 5, endOf(header, "Ir") + 2);
    EXPECT_EQ(line.find("0.998A") + 5, endOf(header, "Is") + 2);
    EXPECT_EQ(line.find("1.001A") + 5, endOf(header, "It") + 2);
    EXPECT_EQ(line.find("+0.5%") + 4, endOf(header, "F.Er"));
    EXPECT_EQ(line.find("600/5A") + 5, endOf(header, "Ratio") + 1);
    // The phase letter is the line's last character and sits under the C of "CH".
    EXPECT_EQ(line.size() - 1, header.find("CH"));
    EXPECT_EQ(line.find("NO.0009") + 6, header.find("NO.") + 2);
}

TEST(RecordLine, NumbersAndOverlongTexts) {
    RecordStore store;
    store.store(0, test::recordOf({"1A", "1A", "1A", "1A", "0.0%", "1/5A", 0}));
    // Slot 0 prints as NO.0000, even though the table reader accepts only numbers from 1 to 4000.
    EXPECT_EQ(recordLine(store, 0)->substr(0, 7), "NO.0000");
    // Numbers outside the store give no line at all rather than an empty one.
    EXPECT_FALSE(recordLine(store, 4001));
    EXPECT_FALSE(recordLine(store, -1));

    // A ratio of ten characters gets one blank; one of eleven is written whole
    // after one blank instead of losing its record.
    store.store(3, test::recordOf({"1A", "1A", "1A", "1A", "0.0%", "123456/5.5A", 0}));
    store.store(4, test::recordOf({"1A", "1A", "1A", "1A", "0.0%", "12345/5.5A", 0}));
    const std::string overlong = *recordLine(store, 3);
    const std::string filling = *recordLine(store, 4);
    EXPECT_NE(overlong.find("0.0%  123456/5.5A     R"), std::string::npos) << overlong;
    EXPECT_NE(filling.find("0.0%  12345/5.5A     R"), std::string::npos) << filling;
    // The overlong ratio pushes the rest of its line one column further right than the ratio that
    // fills its field: 77 characters against 76.
    EXPECT_EQ(overlong.size(), 77u);
    EXPECT_EQ(filling.size(), 76u);
}

}  // namespace
}  // namespace travenor
