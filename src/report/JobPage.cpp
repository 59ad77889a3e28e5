/*
 * Paints the job-level parts of the report: the heading of laboratory, customer, instrument and
 * decision rule; the table of CTs with each verdict, its counts and a line of notes, followed by
 * the job's overall verdict; and the signature block that ends the report. It also supplies the
 * limit, colour and decision-rule wording that the CT sections reuse. Every drawer paints on one
 * Page and moves its y down, and drawCtList and drawSignatures call need so a row or the signature
 * block is not split across a page break.
 */
#include <algorithm>

#include "report/Blocks.h"
#include "text/FillText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"

namespace travenor {

std::string limitText(const Limit& limit) {
    // With integer fields this rounds num/den to the nearest whole with halves up, e.g. 7/2 gives
    // (14+2)/4 = 4. decimalText then prints it with two decimals.
    return decimalText((limit.num * 2 + limit.den) / (2 * limit.den), 2);
}

QColor verdictColour(CtVerdict verdict) {
    // Failing verdicts are red and only Passes is green. Every other verdict, incomplete or
    // conditional, takes the incomplete colour.
    return failing(verdict)               ? FAIL_COLOUR
           : verdict == CtVerdict::Passes ? PASS_COLOUR
                                          : INCOMPLETE_COLOUR;
}

namespace {

// The CT's serials and what its verdict rests on, for its line on page 1.
std::string ctNotes(const JudgedCt& ct) {
    // Joins the notes with "; ". The first note gets no separator in front of it.
    std::string notes;
    const auto add = [&notes](const std::string& note) {
        notes += (notes.empty() ? "" : "; ") + note;
    };
    std::string serials;
    // Serials are listed in PHASES order with their phase letter; phases with no serial are
    // skipped. If none remain, no serial note is added.
    for (const Phase p : PHASES)
        if (!ct.entry.serials[indexOf(p)].empty())
            serials += (serials.empty() ? "serials " : ", ") + std::string(phaseLetter(p)) + " " +
                       ct.entry.serials[indexOf(p)];
    if (!serials.empty()) add(serials);
    // Consecutive record numbers are collapsed into ranges before printing, keeping the list line
    // short.
    const auto numbers = [](const std::vector<int>& list) { return rangesText(rangesOf(list)); };
    if (!ct.ratedDiffers.empty())
        add("records " + numbers(ct.ratedDiffers) + " set to another ratio, judged against " +
            ratedRatioText(ct) + " from their currents");
    if (!ct.otherTap.empty()) add("records " + numbers(ct.otherTap) + " on another tap");
    if (!ct.suspect.empty()) add("suspect records " + numbers(ct.suspect));
    if (ct.extendedNotVerified)
        add("extended current rating " + std::to_string(*ct.extendedNotVerified) +
            " % not verified");
    return notes;
}

}  // namespace

std::string decisionRuleText(const DecisionRule& rule) {
    const std::string resolution = "on the instrument's resolution of 0.1 % in the ratio error";
    // Simple acceptance ignores the uncertainty, so a result equal to the limit passes. Guarded
    // acceptance names U and the two conditional bands.
    if (!rule.guarded)
        return "simple acceptance (ILAC G8): a result equal to the limit passes, " + resolution;
    const std::string u = hundredthsText(rule.uncertaintyHundredths) + " %";
    return "guarded acceptance (ILAC G8) with the expanded uncertainty of measurement U = " + u +
           ": a result inside the limit by less than U is a conditional pass, outside it by less "
           "than U a conditional fail; " +
           resolution;
}

void drawJobHeading(Page& page, const JudgedJob& job, const ReportHeading& heading) {
    page.font(16, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 9, REPORT_TITLE);
    page.y += 11;
    const JobHeading& h = job.heading;
    // Each CT adds the standard of its class, so a mixed job names both. With no CTs, both flags
    // are false and no standard is named.
    const bool ieee = std::any_of(job.cts.begin(), job.cts.end(),
                                  [](const JudgedCt& ct) { return ct.verdicts.accuracy->ieee; });
    const bool iec = std::any_of(job.cts.begin(), job.cts.end(),
                                 [](const JudgedCt& ct) { return !ct.verdicts.accuracy->ieee; });
    const std::string standards = std::string(iec ? "IEC 61869-2:2012" : "") +
                                  (iec && ieee ? " and " : "") + (ieee ? "IEEE C57.13-2016" : "");
    // A method recorded in the job replaces the default description entirely, standards included.
    const std::string method =
        !h.method.empty()
            ? h.method
            : "ratio error by comparison of the primary and secondary currents, with the "
              "three-phase current-transformer ratio test set; limits of " +
                  standards;
    // Company, remarks, the report time and the source are not wrapped in orNotRecorded, so the
    // loop below drops them when they are empty.
    const std::pair<const char*, std::string> lines[] = {
        {"Report number", orNotRecorded(h.reportNumber)},
        {"Laboratory", orNotRecorded(h.laboratory)},
        {"Laboratory address", orNotRecorded(h.laboratoryAddress)},
        {"Customer", orNotRecorded(h.customer)},
        {"Customer address", orNotRecorded(h.customerAddress)},
        {"Site", orNotRecorded(h.site)},
        {"Company", h.company},
        {"Tester", orNotRecorded(h.tester)},
        {"Test date", orNotRecorded(h.testDate)},
        {"Method", method},
        {"Frequency", h.frequency.empty() ? NOT_RECORDED : h.frequency + " Hz"},
        {"Test burden", h.testBurden.empty() ? NOT_RECORDED : h.testBurden + " VA"},
        {"Instrument serial", orNotRecorded(h.instrumentSerial)},
        {"Calibration date", orNotRecorded(h.calibrationDate)},
        {"Calibration certificate", orNotRecorded(h.calibrationCertificate)},
        {"Calibration due", orNotRecorded(h.calibrationDue)},
        {"Ambient", h.ambient.empty() ? NOT_RECORDED : h.ambient + " °C"},
        {"Decision rule", decisionRuleText(job.rule)},
        {"Remarks", h.remarks},
        {"Report made", heading.when},
        {"Source", heading.source},
    };
    for (const auto& [key, value] : lines)
        if (!value.empty()) page.keyLine(key, value);
    // calibrationOverdue returns an empty string when nothing is overdue, so the warning line
    // appears only with something to say.
    if (const std::string overdue = calibrationOverdue(h); !overdue.empty())
        page.keyLine("Warning", overdue, 52, FAIL_COLOUR);
    // A report of part of the records must say so before anything else.
    if (!heading.leftOut.empty()) page.keyLine("Not judged", heading.leftOut, 52, FAIL_COLOUR);
    page.y += 4;
}

// Every CT with its verdict first, then the verdict of the whole job.
void drawCtList(Page& page, const JudgedJob& job) {
    page.font(11, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, "CTs tested");
    page.y += 7;
    // Column 0 holds the verdict. The data cells start at column 1, and each runs to the next
    // column less 1 mm, e.g. the CT id gets 76 - 29 - 1 = 46 mm. The last cell runs to the text
    // width.
    static constexpr double COLUMNS[] = {0, 29, 76, 90, 110, 126, 140, 154};
    static constexpr const char* HEADS[] = {"Verdict", "CT",     "Class",  "Rated",
                                            "Records", "Passed", "Failed", "Not eval."};
    page.font(8.5, true);
    for (std::size_t c = 0; c < std::size(HEADS); ++c)
        page.text(MARGIN_LEFT + COLUMNS[c], page.y, 30, ROW, HEADS[c]);
    page.y += ROW;
    page.rule(page.y, Qt::gray);
    int failingCts = 0;
    int incomplete = 0;
    int conditional = 0;
    for (const JudgedCt& ct : job.cts) {
        const std::string notes = ctNotes(ct);
        // Reserves one row, or two when a notes line follows, so a CT's row is not parted from the
        // start of its notes.
        page.need(notes.empty() ? ROW : 2 * ROW);
        int passed = 0, failed = 0, other = 0;
        for (const PhaseSummary& p : ct.verdicts.phases) {
            passed += p.passed;
            failed += p.failed;
            other += p.notEvaluated;
        }
        // Each comparison adds 1 or 0, so these count CTs, not records.
        failingCts += failing(ct.verdict);
        incomplete += ct.verdict == CtVerdict::Incomplete;
        conditional += ct.verdict == CtVerdict::ConditionalPass;
        page.font(8.5, true);
        page.text(MARGIN_LEFT, page.y, 29, ROW, ctVerdictName(ct.verdict),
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
            // c + 2 indexes the column after this cell's own. The final cell, Not eval., has none
            // and takes the text width as its end.
            const double end = c + 2 < std::size(COLUMNS) ? COLUMNS[c + 2] : page.textWidth();
            const double width = end - COLUMNS[c + 1] - 1;
            // A long id ends in an ellipsis; the CT's own page gives it whole.
            page.text(MARGIN_LEFT + COLUMNS[c + 1], page.y, width, ROW,
                      c == 0 ? page.fitted(cells[c], width) : cells[c]);
        }
        page.y += ROW;
        // Beside the verdict, what it rests on: the serials, and what the
        // CT's own page says of records set otherwise.
        if (!notes.empty()) {
            page.font(7.5);
            // The notes start under the CT column, pulled 0.6 mm up towards their row, in grey.
            page.y = page.flow(MARGIN_LEFT + COLUMNS[1], page.textWidth() - COLUMNS[1],
                               page.y - 0.6, notes, QColor(60, 60, 60));
        }
    }
    page.rule(page.y, Qt::gray);
    page.y += 2;
    const std::size_t count = job.cts.size();
    // The job verdict takes the first of: any failing CT, then any incomplete one, then any
    // conditional pass. Only with none of these does it state a full pass. A job with zero CTs
    // falls into the last wording with "every CT".
    const std::string verdict =
        failingCts > 0 ? "Verdict: " + countText(failingCts, "CT fails", "CTs fail") + " of " +
                             std::to_string(count) + "."
        : incomplete > 0 ? "Verdict: " + countText(incomplete, "CT is", "CTs are") +
                               " incomplete: " + "a point of the class was not tested."
        : conditional > 0
            ? "Verdict: " + countText(conditional, "CT passes", "CTs pass") +
                  " only conditionally, within the uncertainty of its limit."
            : "Verdict: the ratio error of " + std::string(count == 1 ? "the CT" : "every CT") +
                  " is within the limits of its class at every point tested.";
    page.font(10, true);
    // The colour follows the same precedence as the wording. flow's end plus 2 mm becomes the new
    // y.
    page.y = page.flow(MARGIN_LEFT, page.textWidth(), page.y + 0.5, verdict,
                       failingCts > 0                      ? FAIL_COLOUR
                       : incomplete > 0 || conditional > 0 ? INCOMPLETE_COLOUR
                                                           : QColor(Qt::black)) +
             2;
    page.font(8.5);
    page.paragraph(
        "The results relate only to the items tested. Only the ratio error was measured: the "
        "phase displacement was not, so no class is claimed beyond the limits of ratio error.");
    page.y += 3;
}

// Signature lines for who tested, reviewed and authorised the report, with
// their names and a date line each; then the end of the report.
void drawSignatures(Page& page, const JobHeading& heading) {
    // need(42) may open a new page. Then y is pushed down so the 36 mm block sits at the bottom of
    // the page, but at least 8 mm below what came before.
    page.need(42);
    page.y = std::max(page.y + 8, page.bottom() - 36);
    page.font(9);
    // Three equal columns with two 10 mm gaps between them; on A4 that is (170 - 20) / 3 = 50 mm
    // each.
    const double w = (page.textWidth() - 20) / 3;
    const std::pair<const char*, std::string> roles[] = {{"Tested by", heading.tester},
                                                         {"Reviewed by", heading.reviewer},
                                                         {"Authorised by", heading.authorisedBy}};
    for (int i = 0; i < 3; ++i) {
        const double x = MARGIN_LEFT + i * (w + 10);
        // text() sets the pen to its own colour at default width, so the 0.3 mm pen is set again
        // before each rule.
        page.painter().setPen(QPen(Qt::black, 0.3 * page.scale()));
        // Each column has a signature rule 12 mm down, the role and fitted name beneath it, and a
        // date rule at 28 mm.
        page.painter().drawLine(page.at(x, page.y + 12), page.at(x + w, page.y + 12));
        page.text(x, page.y + 13, w, 5, roles[i].first);
        page.text(x, page.y + 17, w, 5, page.fitted(roles[i].second, w));
        page.painter().setPen(QPen(Qt::black, 0.3 * page.scale()));
        page.painter().drawLine(page.at(x, page.y + 28), page.at(x + w, page.y + 28));
        page.text(x, page.y + 29, w, 5, "Date");
    }
    page.y += 36;
    page.font(8.5, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 5, "End of report", Qt::AlignCenter);
    page.y += 5;
}

}  // namespace travenor
