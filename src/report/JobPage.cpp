#include <algorithm>

#include "report/Blocks.h"
#include "text/NumberText.h"
#include "text/RatioText.h"

namespace travenor {

std::string limitText(const Limit& limit) {
    return decimalText((limit.num * 2 + limit.den) / (2 * limit.den), 2);
}

QColor verdictColour(CtVerdict verdict) {
    return verdict == CtVerdict::Fails        ? FAIL_COLOUR
           : verdict == CtVerdict::Incomplete ? INCOMPLETE_COLOUR
                                              : PASS_COLOUR;
}

// "600/5 A": the CT's rated ratio, as the job or its records give it.
std::string ratedRatioText(const JudgedCt& ct) {
    std::string primary =
        ct.verdicts.ratedPrimary ? std::to_string(*ct.verdicts.ratedPrimary) : std::string();
    int tenths = ct.entry.ratedSecondaryTenths.value_or(0);
    for (const JudgedRecord& row : ct.verdicts.rows) {
        if (primary.empty() && row.record.setPrimary && *row.record.setPrimary > 0)
            primary = std::to_string(*row.record.setPrimary);
        if (tenths == 0) tenths = row.record.rated();
    }
    if (primary.empty()) primary = "?";
    return tenths > 0 ? ratioAmperesText(primary, static_cast<std::uint8_t>(tenths))
                      : primary + "/? A";
}

void drawJobHeading(Page& page, const JudgedJob& job, const ReportHeading& heading) {
    page.font(16, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 9, REPORT_TITLE);
    page.y += 11;
    const JobHeading& h = job.heading;
    const std::pair<const char*, std::string> lines[] = {
        {"Customer", h.customer},
        {"Site", h.site},
        {"Company", h.company},
        {"Tester", h.tester},
        {"Test date", h.testDate},
        {"Instrument serial", h.instrumentSerial},
        {"Calibration date", h.calibrationDate},
        {"Ambient", h.ambient.empty() ? "" : h.ambient + " °C"},
        {"Remarks", h.remarks},
        {"Report made", heading.when},
        {"Source", heading.source},
    };
    for (const auto& [key, value] : lines)
        if (!value.empty()) page.keyLine(key, value);
    // A report of part of the records must say so before anything else.
    if (!heading.leftOut.empty()) page.keyLine("Not judged", heading.leftOut, 52, FAIL_COLOUR);
    page.y += 4;
}

// Every CT with its verdict first, then the verdict of the whole job.
void drawCtList(Page& page, const JudgedJob& job) {
    page.font(11, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, "CTs tested");
    page.y += 7;
    static constexpr double COLUMNS[] = {0, 20, 72, 86, 106, 124, 140, 154};
    static constexpr const char* HEADS[] = {"Verdict", "CT",     "Class",  "Rated",
                                            "Records", "Passed", "Failed", "Not eval."};
    page.font(8.5, true);
    for (std::size_t c = 0; c < std::size(HEADS); ++c)
        page.text(MARGIN_LEFT + COLUMNS[c], page.y, 30, ROW, HEADS[c]);
    page.y += ROW;
    page.rule(page.y, Qt::gray);
    int failing = 0;
    int incomplete = 0;
    for (const JudgedCt& ct : job.cts) {
        page.need(ROW);
        int passed = 0, failed = 0, other = 0;
        for (const PhaseSummary& p : ct.verdicts.phases) {
            passed += p.passed;
            failed += p.failed;
            other += p.notEvaluated;
        }
        failing += ct.verdict == CtVerdict::Fails;
        incomplete += ct.verdict == CtVerdict::Incomplete;
        page.font(8.5, true);
        page.text(MARGIN_LEFT, page.y, 21, ROW, ctVerdictName(ct.verdict),
                  Qt::AlignLeft | Qt::AlignVCenter, verdictColour(ct.verdict));
        page.font(8.5);
        const std::string cells[] = {ct.entry.id,
                                     ct.verdicts.accuracy->name,
                                     ratedRatioText(ct),
                                     std::to_string(ct.verdicts.rows.size()),
                                     std::to_string(passed),
                                     std::to_string(failed),
                                     std::to_string(other)};
        for (std::size_t c = 0; c < std::size(cells); ++c) {
            const double end = c + 2 < std::size(COLUMNS) ? COLUMNS[c + 2] : page.textWidth();
            const double width = end - COLUMNS[c + 1] - 1;
            // A long id ends in an ellipsis; the CT's own page gives it whole.
            page.text(MARGIN_LEFT + COLUMNS[c + 1], page.y, width, ROW,
                      c == 0 ? page.fitted(cells[c], width) : cells[c]);
        }
        page.y += ROW;
    }
    page.rule(page.y, Qt::gray);
    page.y += 2;
    const std::size_t count = job.cts.size();
    const std::string verdict =
        failing > 0 ? "Verdict: " + countText(failing, "CT fails", "CTs fail") + " of " +
                          std::to_string(count) + "."
        : incomplete > 0
            ? "Verdict: " + countText(incomplete, "CT is", "CTs are") +
                  " incomplete: " + "a point of the class was not tested."
            : "Verdict: " + std::string(count == 1 ? "the CT passes" : "every CT passes") + ".";
    page.font(10, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, verdict, Qt::AlignLeft | Qt::AlignVCenter,
              failing > 0      ? FAIL_COLOUR
              : incomplete > 0 ? INCOMPLETE_COLOUR
                               : QColor(Qt::black));
    page.y += 9;
}

// Signature lines for the tester, the reviewer and the date.
void drawSignatures(Page& page) {
    page.need(30);
    page.y = std::max(page.y + 8, page.bottom() - 24);
    page.font(9);
    const double w = (page.textWidth() - 20) / 3;
    const char* roles[] = {"Tester", "Reviewer", "Date"};
    for (int i = 0; i < 3; ++i) {
        const double x = MARGIN_LEFT + i * (w + 10);
        page.painter().setPen(QPen(Qt::black, 0.3 * page.scale()));
        page.painter().drawLine(page.at(x, page.y + 12), page.at(x + w, page.y + 12));
        page.text(x, page.y + 13, w, 5, roles[i]);
    }
    page.y += 20;
}

}  // namespace travenor
