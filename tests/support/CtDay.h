#pragma once

#include <QString>
#include <array>
#include <string>
#include <utility>

namespace travenor::test {

// A day of three CT sets as a CSV export, records 1 to 36: 600/5 A that
// passes class 0.5, 600/5 A that fails it, 400/5 A; each phase measured at
// 5 % (29.9 A of 600), 20, 100 and 120 % of rated current. The job
// docs/job-example.json divides it.
inline std::string dayOfThreeCts() {
    std::string csv =
        "number,channel,primary_A,secondary_R_A,secondary_S_A,secondary_T_A,ratio_error_percent,"
        "set_primary_A,rated_secondary_A,measured_ratio_primary_A,status\n";
    int n = 0;
    // Per set: set primary, and the ratio errors in tenths at the four currents.
    const std::pair<int, std::array<int, 4>> sets[] = {
        {600, {3, 2, 1, 1}}, {600, {19, 9, 6, 4}}, {400, {5, 3, 2, 2}}};
    for (const auto& [set, errors] : sets)
        for (const char* phase : {"R", "S", "T"})
            for (std::size_t p = 0; p < 4; ++p) {
                const double primary = set * std::array{4.983, 20.0, 100.0, 120.0}[p] / 100;
                const double secondary = primary / set * 5 * (1 + errors[p] / 1000.0);
                csv += QStringLiteral("%1,%2,%3,%4,%4,%4,%5,%6,5.0,%6,\n")
                           .arg(++n)
                           .arg(phase)
                           .arg(primary, 0, 'f', 1)
                           .arg(secondary, 0, 'f', 3)
                           .arg(errors[p] / 10.0, 0, 'f', 1)
                           .arg(set)
                           .toStdString();
            }
    return csv;
}

}  // namespace travenor::test
