/*
 * Checks the whole-CT verdict that judgeJob gives from a set of records. Each case builds records
 * with at(), which derives a primary count, a secondary on the measured phase and an error byte
 * that agree with one another. The records are numbered from 1, wrapped in a single CtEntry rated
 * 600 A, and passed to judgeJob. The expected piece of text may come from the CT's verdict text or
 * from any record's not-evaluated reason, because both are searched.
 */
#include <gtest/gtest.h>

#include "text/VerdictText.h"
#include "verdicts/CtVerdicts.h"

namespace travenor {
namespace {

// A record at `percent` of 600 A on `channel`, whose secondary agrees with
// its ratio error on the ratio it was set to, setPrimary/5 A.
Record at(int channel, double percent, int errorTenths, std::int16_t setPrimary = 600) {
    Record r;
    r.slot = Record::Slot::Filled;
    r.channel = static_cast<std::int16_t>(channel);
    // 6.0 * percent is the current in amperes at that percent of 600 A, so 100 % gives 600 A,
    // stored as the count 6000 in tenths.
    const double primary = 6.0 * percent;
    r.primary = {static_cast<std::uint16_t>(primary * 10 + 0.5), 0x31};
    // The secondary that the set ratio and the error would give: at 100 % on 600/5 with +0.3 %, it
    // is 5 × 1.003 = 5.015 A, stored as the count 5015 in milliamperes.
    const double secondary = primary * 5 / setPrimary * (1 + errorTenths / 1000.0);
    r.secondary.fill({0, 0x33});
    // A channel above 2 leaves every secondary at zero.
    if (channel <= 2)
        r.secondary[static_cast<std::size_t>(channel)] = {
            static_cast<std::uint16_t>(secondary * 1000 + 0.5), 0x33};
    // The magnitude goes in the low bits and bit 7 marks a positive error, so +10 becomes 0x8A, -5
    // becomes 0x05 and 0 becomes 0x00.
    r.error.byte = static_cast<std::uint8_t>(std::abs(errorTenths) | (errorTenths > 0 ? 0x80 : 0));
    // The measured ratio always uses secondary R and a 5 A rating, whatever the channel.
    r.ratio = measuredRatio(r.primary, r.secondary[0], 50);
    r.setPrimary = setPrimary;
    return r;
}

// The points of an IEC class 0.5 CT on phase R, each within its limit.
std::vector<Record> everyPoint(int channel = 0) {
    // The errors +1.0, -0.5, +0.3 and +0.2 % stand against the limits 1.5, 0.75, 0.5 and 0.5 %.
    return {at(channel, 5, 10), at(channel, 20, -5), at(channel, 100, 3), at(channel, 120, 2)};
}

// Takes the first list by value, so the caller's vector is left unchanged.
std::vector<Record> plus(std::vector<Record> records, const std::vector<Record>& more) {
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

// Each rule of the verdict on a CT of 600/5 A, from a case that broke it.
TEST(CtVerdicts, EveryPassIsEarned) {
    Record wrongPhase = at(0, 100, -127);
    wrongPhase.secondary = {Current{2, 0x33}, Current{4995, 0x33}, Current{0, 0x33}};
    // 109 % lies within 10 % of 100 % but not of 120 %, so the 120 % point stays empty, while 121
    // % fills it. A 60 % record beyond its interpolated limit lies between points and does not
    // change the verdict.
    const struct {
        const char* what;
        const char* accuracy;
        std::vector<Record> records;
        const char* verdict;
        const char* text;  // a piece of the CT's verdict text, or of a record's reason
        int ratingFactor = 0;
        const char* serials = "";  // the phases whose serial the job gives
        DecisionRule rule = {};
    } cases[] = {
        {"every point on R", "0.5", everyPoint(), "passes", "R: passes"},
        {"on the 400/5 tap: +50 % against 600/5",
         "0.5",
         {at(0, 5, 0, 400), at(0, 20, 0, 400), at(0, 100, 0, 400), at(0, 120, 0, 400)},
         "fails",
         "R: fails"},
        {"109 % counts for 100 % only",
         "0.5",
         {at(0, 5, 1), at(0, 20, 1), at(0, 109, 1)},
         "incomplete",
         "no record near 120 %"},
        {"IEEE 95 % at -0.5 % leaves 100 % untested",
         "0.3",
         {at(0, 10, -5), at(0, 95, -5)},
         "incomplete",
         "no record near 100 %"},
        {"R alone of R, S and T", "0.5", everyPoint(), "incomplete",
         "S: incomplete, no record "
         "of phase S",
         0, "RST"},
        {"121 % counts for 120 %",
         "0.5",
         {at(0, 5, 1), at(0, 20, 1), at(0, 100, 1), at(0, 121, 1)},
         "passes",
         "R: passes"},
        {"150 % rating passes on the class points", "0.5", everyPoint(), "passes", "R: passes",
         150},
        {"a 150 % record beyond the 120 % limit", "0.5", plus(everyPoint(), {at(0, 150, 6)}),
         "fails", "R: fails", 150},
        {"a stray 60 % record beyond its limit decides nothing", "0.5",
         plus(everyPoint(), {at(0, 60, 9)}), "passes", "between points"},
        {"5P20 at 100 %, +0.8 %", "5P20", {at(0, 100, 8)}, "passes", "R: passes"},
        {"5P20 at 100 %, -1.2 %", "5P20", {at(0, 100, -12)}, "fails", "R: fails"},
        {"the current in S while R is measured", "0.5", plus(everyPoint(), {wrongPhase}), "passes",
         "the current flows in phase S"},
        {"guarded 0.1 %: +0.5 % at 100 % on the limit",
         "0.5",
         {at(0, 5, 0), at(0, 20, 0), at(0, 100, 5), at(0, 120, 0)},
         "conditional pass",
         "R: conditional pass",
         0,
         "",
         {true, 10}},
        {"guarded 0.1 %: +0.6 % at 100 %",
         "0.5",
         {at(0, 5, 0), at(0, 20, 0), at(0, 100, 6), at(0, 120, 0)},
         "conditional fail",
         "R: conditional fail",
         0,
         "",
         {true, 10}},
    };
    for (const auto& c : cases) {
        RecordSet records;
        // Record numbers start at 1, so the entry's range {1, n} covers every record.
        for (const Record& r : c.records)
            records.push_back({static_cast<int>(records.size()) + 1, r});
        Job job;
        // Only the case rule's flag is used here; the width comes from the heading's uncertainty
        // text.
        if (c.rule.guarded) {
            job.heading.decisionRule = "guarded";
            job.heading.uncertainty = "0.1";
        }
        CtEntry entry;
        entry.id = c.what;
        entry.records = {{1, static_cast<int>(records.size())}};
        entry.accuracyClass = c.accuracy;
        entry.ratedPrimary = 600;
        if (c.ratingFactor > 0) entry.ratingFactor = c.ratingFactor;
        // Serials name the phases the CT must have, so giving them for S and T makes a CT measured
        // only on R incomplete.
        for (const char* p = c.serials; *p != '\0'; ++p)
            entry.serials[*p == 'R' ? 0 : *p == 'S' ? 1 : 2] = "serial";
        job.cts = {entry};
        const JudgedJobMade made = judgeJob(records, &job, JobDefaults{});
        ASSERT_TRUE(made.job) << c.what << ": " << made.fault.text();
        const JudgedCt& ct = made.job->cts.front();
        EXPECT_STREQ(ctVerdictName(ct.verdict), c.verdict) << c.what << ": " << ctVerdictText(ct);
        std::string said = ctVerdictText(ct);
        // Appends every row's reason, so the expected piece may match the verdict text or any
        // record's reason.
        for (const JudgedRecord& row : ct.verdicts.rows)
            said += " | " + notEvaluatedText(row.judgement.reason);
        EXPECT_NE(said.find(c.text), std::string::npos) << c.what << ": " << said;
        // The extended rating is flagged as unverified only when the factor is 150 and the records
        // are just the four class points, with none at 150 %.
        EXPECT_EQ(ct.extendedNotVerified.has_value(),
                  c.ratingFactor == 150 && c.records.size() == 4)
            << c.what;
    }
}

}  // namespace
}  // namespace travenor
