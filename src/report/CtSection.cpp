/*
 * Paints the pages for one judged CT: an identity block that starts a new page, then a per-phase
 * summary table with a total row, then notes on the class limits and how records are judged.
 * drawCtSection runs the three in that order on one shared Page, and each advances page.y for the
 * next. All text comes from the JudgedCt and its RecordVerdicts. The helpers and blocks word
 * ratings, burden and notes in one of three ways, depending on whether the accuracy class is IEEE,
 * protection or neither.
 */
#include "report/Blocks.h"
#include "text/CurrentText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"

namespace travenor {

namespace {

// The CT's ratings as the job gives them, else as its records were set.
std::string ratingText(const JudgedCt& ct) {
    // The protection flag is tested before the IEEE flag, so a class marked as both is worded as
    // protection.
    const AccuracyClass& c = *ct.verdicts.accuracy;
    const int factor = ct.verdicts.ratingFactor;
    // For a protection class, the rating is what the recorded class name adds after the class's
    // own name, e.g. recorded "5P20" against name "5P" gives "20". A recorded name equal to the
    // class name leaves nothing, which reads as NOT_RECORDED.
    if (c.protection) {
        const std::string& name = ct.entry.accuracyClass.value_or(c.name);
        const std::string alf = name.substr(std::string(c.name).size());
        return alf.empty() ? NOT_RECORDED : alf;
    }
    // IEEE gives the factor twice: through hundredthsText, and as the plain percentage of rated
    // current it is held in.
    if (c.ieee)
        return "RF " + hundredthsText(factor) + " (" + std::to_string(factor) +
               " % of rated current)";
    // Neither IEEE nor protection: the factor is the extended current rating, as a plain
    // percentage.
    return std::to_string(factor) + " % of rated current";
}

std::string burdenText(const JudgedCt& ct) {
    const std::string& burden = ct.entry.burden;
    // The empty check must come first, because front() on an empty string below would be
    // undefined.
    if (burden.empty()) return NOT_RECORDED;
    // IEEE names a burden by its designation: B-0.5 is 0.5 ohm.
    if (ct.verdicts.accuracy->ieee) return burden.front() == 'B' ? burden : "B-" + burden;
    // Non-IEEE burdens are apparent power, so they are shown in VA.
    return burden + " VA";
}

// The CT's own page: what it is, and its verdict in words.
void identityBlock(Page& page, const JudgedCt& ct) {
    const RecordVerdicts& verdicts = ct.verdicts;
    // On a paged device this paints the previous page's footer and opens a new page, so each CT's
    // section starts at the top. On a screen sheet it does nothing.
    page.startPage();
    const CtEntry& e = ct.entry;
    page.font(13, true);
    // The id whole, on as many lines as it needs.
    page.paragraph("CT " + e.id);
    page.y += 1.4;
    const AccuracyClass& c = *verdicts.accuracy;
    // IEEE is tested before protection, matching ratingText, so the standard named here agrees
    // with the rating line below.
    const std::string standard = c.ieee         ? " (IEEE C57.13, limits of ratio error only)"
                                 : c.protection ? " (IEC 61869-2 protection class, ratio error "
                                                  "at rated primary current only)"
                                                : " (IEC 61869-2, limits of ratio error only)";
    // A recorded secondary is held in tenths of an ampere and printed with one decimal. Otherwise
    // the rated value the verdicts worked with is shown.
    const std::string secondary = e.ratedSecondaryTenths
                                      ? decimalText(*e.ratedSecondaryTenths, 1) + " A"
                                      : ratedSecondaryText(verdicts);
    const std::pair<const char*, std::string> lines[] = {
        {"Manufacturer", orNotRecorded(e.manufacturer)},
        {"Type", orNotRecorded(e.type)},
        {"Core", orNotRecorded(e.core)},
        {"Serial R", orNotRecorded(e.serials[0])},
        {"Serial S", orNotRecorded(e.serials[1])},
        {"Serial T", orNotRecorded(e.serials[2])},
        {"Rated ratio", ratedRatioText(ct)},
        {"Other taps", tapsText(e.taps)},
        {"Rated primary current", ratedPrimaryText(verdicts)},
        {"Rated secondary current", secondary},
        {"Accuracy class", e.accuracyClass.value_or(c.name) + standard},
        {c.protection ? "Accuracy limit factor"
         : c.ieee     ? "Rating factor"
                      : "Extended current rating",
         ratingText(ct)},
        {"Burden", burdenText(ct)},
        {"Records", rangesText(e.records)},
    };
    // Lines whose value comes out empty are left out, rather than shown as a key with nothing
    // beside it.
    for (const auto& [key, value] : lines)
        if (!value.empty()) page.keyLine(key, value);
    page.y += 2;
    std::string verdict = std::string(ctVerdictName(ct.verdict)) + ": " + ctVerdictWords(ct) +
                          ". " + ctVerdictText(ct) + ".";
    // When the class's limits lie within the instrument's 0.1 % step, the verdict gets a caution
    // that it hangs on the last digit.
    if (limitWithinResolution(c))
        verdict += " The instrument's resolution of 0.1 % cannot resolve the limits of class " +
                   std::string(c.name) + ": the verdict rests on its last digit.";
    page.keyLine("Verdict", verdict, 52, verdictColour(ct.verdict));
    // tightest is an optional index into verdicts.rows. It picks the record whose error came
    // nearest its limit, and that record is named with its error, limit and load point.
    if (ct.tightest) {
        const JudgedRecord& row = verdicts.rows[*ct.tightest];
        page.keyLine("Nearest its limit",
                     "record " + recordNumberText(row.number) + ", " +
                         tenthsPercentText(row.judgement.errorTenths) + " % against " +
                         limitText(*row.judgement.limit) + " % at " +
                         percentOfRatedText(*row.judgement.percentOfRated) + " % of rated");
    }
    // Builds the subject of a sentence with singular or plural agreement: one number gives "record
    // … was", several give "records … were".
    const auto records = [](const std::vector<int>& list) {
        return (list.size() == 1 ? "record " : "records ") + recordNumbersText(list) +
               (list.size() == 1 ? " was" : " were");
    };
    if (!ct.entry.taken.empty()) page.keyLine("Taken live", takenText(ct.entry.taken));
    // Records judged at another ratio and suspect records are coloured as failures. Other-tap
    // records and an unverified extended rating are coloured as incomplete.
    if (!ct.ratedDiffers.empty())
        page.keyLine("Set otherwise",
                     records(ct.ratedDiffers) + " set to another ratio than the rated " +
                         ratedRatioText(ct) +
                         ": their ratio error is worked out from their currents against the "
                         "rated ratio, to 0.1 %, and judged",
                     52, FAIL_COLOUR);
    if (!ct.otherTap.empty())
        page.keyLine("Other tap", records(ct.otherTap) + " tested on another tap: not evaluated",
                     52, INCOMPLETE_COLOUR);
    if (!ct.suspect.empty())
        page.keyLine("Suspect",
                     (ct.suspect.size() == 1 ? "record " : "records ") +
                         recordNumbersText(ct.suspect) +
                         ": ratio error and currents disagree by over 0.2 %",
                     52, FAIL_COLOUR);
    if (ct.extendedNotVerified)
        page.keyLine("Not verified",
                     "extended current rating " + std::to_string(*ct.extendedNotVerified) +
                         " % not verified: no record near it",
                     52, INCOMPLETE_COLOUR);
    // Leaves 4 mm before the summary, which follows on the same page.
    page.y += 4;
}

void summaryBlock(Page& page, const JudgedCt& ct) {
    const RecordVerdicts& verdicts = ct.verdicts;
    page.font(11, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6, "Summary");
    page.y += 7;
    // Column offsets in millimetres from the left margin. Each cell is 16 mm wide except the last,
    // which gets 80 mm for the worst-error text.
    static constexpr double COLUMNS[] = {0, 16, 34, 52, 70, 98};
    static constexpr const char* HEADS[] = {"Phase",  "Records",       "Passed",
                                            "Failed", "Not evaluated", "Worst ratio error"};
    page.font(8.5, true);
    for (std::size_t c = 0; c < std::size(HEADS); ++c)
        page.text(MARGIN_LEFT + COLUMNS[c], page.y, 40, ROW, HEADS[c]);
    page.y += ROW;
    page.rule(page.y, Qt::gray);
    PhaseSummary all;
    // Paints one table row. The Failed column (index 3) turns red only when that phase has
    // failures.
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
    // Four phase slots. The NO_PHASE slot gets a row only when some record fell in it, so a job
    // without such records shows just the measured phases.
    for (std::size_t phase = 0; phase < 4; ++phase) {
        const PhaseSummary& p = verdicts.phases[phase];
        if (phase == RecordVerdicts::NO_PHASE && p.records == 0) continue;
        row(PHASE_NAMES[phase], p, false);
        // The "all" row is the sum of the phase rows, so its counts always match what the table
        // shows above it.
        all.records += p.records;
        all.passed += p.passed;
        all.failed += p.failed;
        all.notEvaluated += p.notEvaluated;
    }
    page.rule(page.y, Qt::gray);
    row("all", all, true);
    page.y += 2;
    // The CT's verdict again, in the same words: a summary never says more.
    page.font(10, true);
    // flow returns where the wrapped text ends; that becomes the new y.
    page.y = page.flow(
        MARGIN_LEFT, page.textWidth(), page.y,
        "Verdict: " + std::string(ctVerdictName(ct.verdict)) + ", " + ctVerdictWords(ct) + ".",
        verdictColour(ct.verdict));
    page.y += 8;
}

void notesBlock(Page& page, const RecordVerdicts& verdicts) {
    const AccuracyClass& c = *verdicts.accuracy;
    // The band is a whole percentage, printed in the note on which point a record counts for.
    const std::string band = std::to_string(verdicts.band);
    // The first two notes depend on the class kind: a protection class skips the rated-ratio
    // sentence, and the second note differs for IEEE, protection and the rest.
    std::vector<std::string> notes = {
        "Limits of class " + std::string(c.name) + ": " + limitPointsText(c) +
            " of rated current." +
            (c.protection ? "" : " Each record is judged against the rated ratio."),
        c.ieee ? "Each limit holds from its point up to the next, in steps, the 100 % limit up "
                 "to the rating factor. IEEE C57.13 gives them on the ratio correction factor "
                 "RCF = 1 / (1 + ratio error / 100), within 1 +- the limit; they are applied to "
                 "the ratio error the instrument measures, and the records give the RCF beside "
                 "it."
        : c.protection
            ? "The limit holds at rated burden; the test burden is on page 1. Composite error at "
              "the accuracy limit current, phase displacement and, for PR classes, the remanence "
              "factor were not tested."
            : "Between two points the limit is interpolated linearly in the current; from the "
              "top point up to the extended current rating the 120 % limit holds.",
        "A record counts for one point only, the nearest, within " + band +
            " % of the point's value on either side (a convention of this program). It covers "
            "the point when its ratio error is also within that point's own limit. A record in "
            "no point's band is shown with the limit there as between points and decides no "
            "verdict. A phase tested needs a record covering every point of the class.",
        "Not evaluated: a record set to another tap of the CT, one whose current flows in "
        "another phase than the one measured, and a ratio error at the end of the instrument's "
        "range (+-12.7 %).",
        "Only the ratio error was measured: the phase displacement was not measured, so no "
        "accuracy class is claimed beyond its limits of ratio error.",
        "Decision rule: " + decisionRuleText(verdicts.rule) + "."};
    page.font(8.5, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), ROW, "Notes");
    page.y += ROW;
    page.font(8);
    // Each note is its own wrapped paragraph in 8-point type, 0.6 mm apart.
    for (const std::string& note : notes) page.paragraph(note);
    page.y += 4;
}

}  // namespace

// identityBlock must run first, because it opens the page the other two blocks continue on.
void drawCtSection(Page& page, const JudgedCt& ct) {
    identityBlock(page, ct);
    summaryBlock(page, ct);
    notesBlock(page, ct.verdicts);
}

}  // namespace travenor
