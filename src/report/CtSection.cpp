#include "report/Blocks.h"
#include "text/CurrentText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"

namespace travenor {

namespace {

// The CT's own page: what it is, and its verdict in words.
void identityBlock(Page& page, const JudgedCt& ct) {
    const RecordVerdicts& verdicts = ct.verdicts;
    page.startPage();
    const CtEntry& e = ct.entry;
    page.font(13, true);
    // The id whole, on as many lines as it needs.
    page.paragraph("CT " + e.id);
    page.y += 1.4;
    const AccuracyClass& c = *verdicts.accuracy;
    const std::string standard =
        c.ieee ? " (IEEE C57.13, ratio screen only)" : " (IEC 61869-2, limits of ratio error)";
    const std::pair<const char*, std::string> lines[] = {
        {"Manufacturer", e.manufacturer},
        {"Type", e.type},
        {"Core", e.core},
        {"Serial R", e.serials[0]},
        {"Serial S", e.serials[1]},
        {"Serial T", e.serials[2]},
        {"Rated ratio", ratedRatioText(ct)},
        {"Rated primary current", ratedPrimaryText(verdicts)},
        {"Rated secondary current", ratedSecondaryText(verdicts)},
        {"Accuracy class", std::string(c.name) + standard},
        {"Rating factor", std::to_string(verdicts.ratingFactor) + " % of rated current"},
        {"Burden", e.burden.empty() ? "" : e.burden + " VA"},
        {"Records", rangesText(e.records)},
    };
    for (const auto& [key, value] : lines)
        if (!value.empty()) page.keyLine(key, value);
    page.y += 2;
    page.keyLine("Verdict", std::string(ctVerdictName(ct.verdict)) + ": " + ctVerdictText(ct), 52,
                 verdictColour(ct.verdict));
    if (ct.tightest) {
        const JudgedRecord& row = verdicts.rows[*ct.tightest];
        page.keyLine("Nearest its limit",
                     "record " + std::to_string(row.number) + ", " + percentText(row.record.error) +
                         " % against " + limitText(*row.judgement.limit) + " % at " +
                         percentOfRatedText(*row.judgement.percentOfRated) + " % of rated");
    }
    const auto numbers = [](const std::vector<int>& list) { return rangesText(rangesOf(list)); };
    const bool oneSetOtherwise = ct.ratedDiffers.size() == 1;
    if (!ct.ratedDiffers.empty())
        page.keyLine("Set otherwise",
                     (oneSetOtherwise ? "record " : "records ") + numbers(ct.ratedDiffers) +
                         (oneSetOtherwise ? " was" : " were") +
                         " set to another primary than the rated one",
                     52, FAIL_COLOUR);
    if (!ct.suspect.empty())
        page.keyLine("Suspect",
                     (ct.suspect.size() == 1 ? "record " : "records ") + numbers(ct.suspect) +
                         ": ratio error and currents disagree by over 0.2 %",
                     52, FAIL_COLOUR);
    page.y += 4;
}

void summaryBlock(Page& page, const RecordVerdicts& verdicts) {
    page.font(11, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, "Summary");
    page.y += 7;
    static constexpr double COLUMNS[] = {0, 16, 34, 52, 70, 98};
    static constexpr const char* HEADS[] = {"Phase",  "Records",       "Passed",
                                            "Failed", "Not evaluated", "Worst ratio error"};
    page.font(8.5, true);
    for (std::size_t c = 0; c < std::size(HEADS); ++c)
        page.text(MARGIN_LEFT + COLUMNS[c], page.y, 40, ROW, HEADS[c]);
    page.y += ROW;
    page.rule(page.y, Qt::gray);
    PhaseSummary all;
    const auto row = [&](const std::string& name, const PhaseSummary& p, bool bold) {
        page.font(8.5, bold);
        const std::string cells[] = {name,
                                     std::to_string(p.records),
                                     std::to_string(p.passed),
                                     std::to_string(p.failed),
                                     std::to_string(p.notEvaluated),
                                     worstText(verdicts, p)};
        for (std::size_t c = 0; c < std::size(cells); ++c)
            page.text(MARGIN_LEFT + COLUMNS[c], page.y, c + 1 < std::size(cells) ? 16 : 80, ROW,
                      cells[c], Qt::AlignLeft | Qt::AlignVCenter,
                      c == 3 && p.failed > 0 ? FAIL_COLOUR : QColor(Qt::black));
        page.y += ROW;
    };
    for (std::size_t phase = 0; phase < 4; ++phase) {
        const PhaseSummary& p = verdicts.phases[phase];
        if (phase == RecordVerdicts::NO_PHASE && p.records == 0) continue;
        row(PHASE_NAMES[phase], p, false);
        all.records += p.records;
        all.passed += p.passed;
        all.failed += p.failed;
        all.notEvaluated += p.notEvaluated;
    }
    page.rule(page.y, Qt::gray);
    row("all", all, true);
    page.y += 2;
    const int evaluated = all.passed + all.failed;
    const std::string className = verdicts.accuracy->name;
    const std::string verdict =
        evaluated == 0 ? "No record could be judged against class " + className + "."
        : all.failed > 0
            ? "Verdict: " + std::to_string(all.failed) + " of " +
                  countText(evaluated, "evaluated record", "evaluated records") +
                  (all.failed == 1 ? " fails" : " fail") + " class " + className + "."
            : "Verdict: " +
                  (evaluated == 1
                       ? std::string("the one evaluated record passes")
                       : "all " + std::to_string(evaluated) + " evaluated records pass") +
                  " class " + className + ".";
    page.font(10, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, verdict, Qt::AlignLeft | Qt::AlignVCenter,
              all.failed > 0 ? FAIL_COLOUR : QColor(Qt::black));
    page.y += 8;
}

void notesBlock(Page& page, const RecordVerdicts& verdicts) {
    const AccuracyClass& c = *verdicts.accuracy;
    const std::string band = std::to_string(verdicts.band);
    std::vector<std::string> notes = {
        "Limits of class " + std::string(c.name) + ": " + limitPointsText(c) + " of rated current.",
        c.ieee ? "Each limit holds from its point up to the next, in steps, on the ratio "
                 "correction factor RCF = 1 / (1 + ratio error / 100). This is a ratio "
                 "screen: the instrument measures no phase angle, so it is no full "
                 "accuracy-class verdict."
               : "Between two points the limit is interpolated linearly in the current; "
                 "from " +
                     std::to_string(c.points.back().percentOfRated) +
                     " % up to the rating factor the top limit holds.",
        "A record counts for a point of the class within " + band +
            " % of the point's value; within that band below " +
            std::to_string(c.points.front().percentOfRated) +
            " % the lowest point's limit holds. The CT passes only when every point has a "
            "passing record and none fails; it is incomplete where a point has none.",
        "A record is not evaluated below that, above the rating factor, or without a value.",
        "Only the ratio error is judged: the instrument does not measure phase displacement.",
        "The instrument gives the ratio error to 0.1 %."};
    if (limitWithinResolution(c))
        notes.back() += " The tightest limit of class " + std::string(c.name) +
                        " is no coarser than that: a verdict near the limit rests on the "
                        "last digit.";
    page.font(8.5, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), ROW, "Notes");
    page.y += ROW;
    page.font(8);
    for (const std::string& note : notes) page.paragraph(note);
    page.y += 4;
}

}  // namespace

void drawCtSection(Page& page, const JudgedCt& ct) {
    identityBlock(page, ct);
    summaryBlock(page, ct.verdicts);
    notesBlock(page, ct.verdicts);
}

}  // namespace travenor
