#include "report/Blocks.h"
#include "text/CurrentText.h"
#include "text/FillText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"
#include "text/VerdictText.h"

namespace travenor {

namespace {

// The ratio correction factor 1 / (1 + error / 100) to four places, for an
// error in tenths of a percent.
std::string rcfText(int errorTenths) {
    const std::int64_t den = 1000 + errorTenths;
    const std::int64_t e4 = (10'000'000 * 2 + den) / (2 * den);
    return decimalText(e4, 4);
}

}  // namespace

void drawRecordList(Page& page, const RecordVerdicts& verdicts) {
    // The IEEE classes' records give the ratio correction factor as well.
    const bool ieee = verdicts.accuracy->ieee;
    std::vector<std::pair<const char*, double>> columns = {
        {"No.", 7},       {"Phase", 10},    {"Set ratio", 16}, {"Ip (A)", 14},
        {"Is R (A)", 14}, {"Is S (A)", 14}, {"Is T (A)", 14},  {"Error %", 13},
        {"% rated", 13},  {"Limit %", 13},  {"Verdict", 23},   {"Reason", 0}};
    if (ieee) columns.insert(columns.begin() + 8, {"RCF", 13});
    const std::size_t verdictColumn = columns.size() - 2;
    std::vector<double> left;
    double x = 0;
    for (const auto& column : columns) {
        left.push_back(x);
        x += column.second;
    }
    // Numbers to the right of their column, words to the left.
    const auto cell = [&](std::size_t c, const std::string& s, const QColor& colour) {
        const double w = (c + 1 < columns.size() ? left[c + 1] : page.textWidth()) - left[c] - 1;
        const bool number = c != 1 && c < verdictColumn;
        page.text(MARGIN_LEFT + left[c], page.y, number ? w - 1 : w, ROW, s,
                  (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, colour);
    };
    // Where the reason has no room beside the verdict, it always takes a
    // line of its own, and its column has no heading.
    const bool reasonBelow = page.textWidth() - left.back() < 14;
    const auto heads = [&] {
        page.font(7.5, true);
        for (std::size_t c = 0; c + (reasonBelow ? 1 : 0) < columns.size(); ++c)
            cell(c, columns[c].first, Qt::black);
        page.y += ROW;
        page.rule(page.y, Qt::gray);
    };
    page.need(8 + 2 * ROW);
    page.font(11, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, "Records");
    page.font(7.5);
    page.text(MARGIN_LEFT + 20, page.y, page.textWidth() - 20, 6,
              "Ip primary current, Is secondary currents; Error against the rated ratio, * from "
              "the currents",
              Qt::AlignRight | Qt::AlignVCenter);
    page.y += 7;
    heads();
    for (std::size_t i = 0; i < verdicts.rows.size(); ++i) {
        const JudgedRecord& row = verdicts.rows[i];
        const Judgement& j = row.judgement;
        const Record& r = row.record;
        const std::optional<Phase> phase = r.phase();
        const auto reading = [](const Current& current) {
            return current.hasValue() ? amperesText(current) : currentText(current);
        };
        // The error judged; where none was, the instrument's.
        const bool judged = j.verdict != Verdict::NotEvaluated || j.fromCurrents;
        const std::string error =
            judged              ? tenthsPercentText(j.errorTenths) + (j.fromCurrents ? "*" : "")
            : r.error.present() ? percentText(r.error)
                                : "-";
        std::vector<std::string> cells = {
            recordNumberText(row.number),
            phase ? phaseLetter(*phase) : "-",
            r.setPrimary ? ratioNumbersText(std::to_string(*r.setPrimary), r.rated()) : "-",
            reading(r.primary),
            reading(r.secondary[0]),
            reading(r.secondary[1]),
            reading(r.secondary[2]),
            error,
            j.percentOfRated ? percentOfRatedText(*j.percentOfRated) : "-",
            j.limit ? limitText(*j.limit) : "-",
            verdictName(j.verdict),
            notEvaluatedText(j.reason)};
        if (ieee) cells.insert(cells.begin() + 8, judged ? rcfText(j.errorTenths) : "-");
        // A reason too long for its column goes on a line of its own.
        page.font(7.5);
        const double reasonWidth = page.textWidth() - left.back() - 1;
        // Decided by its length as well as by the font's widths, so that a
        // report has the same lines whatever fonts the system has.
        const bool ownLine = !cells.back().empty() &&
                             (reasonBelow || cells.back().size() > 10 ||
                              page.painter().fontMetrics().horizontalAdvance(q(cells.back())) >
                                  reasonWidth * page.scale());
        const double height = ownLine ? 2 * ROW : ROW;
        if (page.y + height > page.bottom()) {
            page.startPage();
            heads();
        }
        if (i % 2 == 1)
            page.painter().fillRect(page.box(MARGIN_LEFT, page.y, page.textWidth(), height),
                                    QColor(243, 243, 243));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const bool failed = c == verdictColumn && (j.verdict == Verdict::Fail ||
                                                       j.verdict == Verdict::ConditionalFail);
            page.font(7.5, failed);
            if (c + 1 == cells.size() && ownLine) {
                page.y += ROW;
                page.text(MARGIN_LEFT + left[2], page.y, page.textWidth() - left[2], ROW, cells[c],
                          Qt::AlignLeft | Qt::AlignVCenter);
                continue;
            }
            cell(c, cells[c], failed ? FAIL_COLOUR : QColor(Qt::black));
        }
        page.y += ROW;
    }
    if (verdicts.rows.empty()) {
        page.font(8);
        page.text(MARGIN_LEFT, page.y, page.textWidth(), ROW, "There are no records.");
    }
}

}  // namespace travenor
