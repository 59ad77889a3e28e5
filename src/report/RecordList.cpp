#include "report/Blocks.h"
#include "text/CurrentText.h"
#include "text/FillText.h"
#include "text/RatioText.h"
#include "text/VerdictText.h"

namespace travenor {

void drawRecordList(Page& page, const RecordVerdicts& verdicts) {
    static constexpr double COLUMNS[] = {0, 10, 20, 36, 53, 70, 88, 101, 116, 130, 145};
    static constexpr const char* HEADS[] = {"No.",     "Phase",   "Set ratio", "Ip (A)",
                                            "Is (A)",  "Ratio",   "Error %",   "% rated",
                                            "Limit %", "Verdict", "Reason"};
    // Numbers to the right of their column, words to the left.
    const auto cell = [&](std::size_t c, const std::string& s, const QColor& colour) {
        const double w =
            (c + 1 < std::size(COLUMNS) ? COLUMNS[c + 1] : page.textWidth()) - COLUMNS[c] - 1;
        const bool number = c != 1 && c < 9;
        page.text(MARGIN_LEFT + COLUMNS[c], page.y, number ? w - 1 : w, ROW, s,
                  (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, colour);
    };
    const auto heads = [&] {
        page.font(7.5, true);
        for (std::size_t c = 0; c < std::size(HEADS); ++c) cell(c, HEADS[c], Qt::black);
        page.y += ROW;
        page.rule(page.y, Qt::gray);
    };
    page.need(8 + 2 * ROW);
    page.font(11, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, "Records");
    page.font(7.5);
    page.text(MARGIN_LEFT + 20, page.y, page.textWidth() - 20, 6,
              "Ip primary current, Is secondary current of the phase measured, Ratio the measured "
              "ratio",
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
        const std::string cells[] = {
            std::to_string(row.number),
            phase ? phaseLetter(*phase) : "-",
            r.setPrimary ? ratioNumbersText(std::to_string(*r.setPrimary), r.rated()) : "-",
            reading(r.primary),
            phase ? reading(r.secondary[indexOf(*phase)]) : "-",
            r.ratio.inRange ? ratioNumbersText(std::to_string(r.ratio.primary), r.rated()) : "-",
            r.error.present() ? percentText(r.error) : "-",
            j.percentOfRated ? percentOfRatedText(*j.percentOfRated) : "-",
            j.limit ? limitText(*j.limit) : "-",
            verdictName(j.verdict),
            notEvaluatedText(j.reason)};
        // A reason too long for its column goes on a line of its own.
        page.font(7.5);
        const double reasonWidth = page.textWidth() - COLUMNS[10] - 1;
        const bool ownLine = page.painter().fontMetrics().horizontalAdvance(q(cells[10])) >
                             reasonWidth * page.scale();
        const double height = ownLine ? 2 * ROW : ROW;
        if (page.y + height > page.bottom()) {
            page.startPage();
            heads();
        }
        if (i % 2 == 1)
            page.painter().fillRect(page.box(MARGIN_LEFT, page.y, page.textWidth(), height),
                                    QColor(243, 243, 243));
        for (std::size_t c = 0; c < std::size(cells); ++c) {
            const bool failed = c == 9 && j.verdict == Verdict::Fail;
            page.font(7.5, failed);
            if (c == 10 && ownLine) {
                page.y += ROW;
                page.text(MARGIN_LEFT + COLUMNS[2], page.y, page.textWidth() - COLUMNS[2], ROW,
                          cells[c], Qt::AlignLeft | Qt::AlignVCenter);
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
