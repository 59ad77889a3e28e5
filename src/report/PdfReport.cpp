#include "report/PdfReport.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "text/CurrentText.h"
#include "text/FillText.h"
#include "text/NumberText.h"
#include "text/RatioText.h"
#include "text/VerdictText.h"

namespace travenor {

bool letterPaper(const QLocale& locale) {
    // Where Letter is the paper in use: North America and the countries
    // that follow its office sizes.
    static const QLocale::Territory LETTER[] = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,      QLocale::Chile,
        QLocale::Colombia,     QLocale::Venezuela, QLocale::Philippines, QLocale::PuertoRico,
        QLocale::Guatemala,    QLocale::CostaRica, QLocale::Panama,      QLocale::DominicanRepublic,
        QLocale::ElSalvador,   QLocale::Nicaragua, QLocale::Honduras};
    return std::find(std::begin(LETTER), std::end(LETTER), locale.territory()) != std::end(LETTER);
}

// The locale whose paper the report is printed on: as the C library picks
// it for LC_PAPER, from LC_ALL, else LC_PAPER, else LANG.
QLocale paperLocale() {
#ifdef _WIN32
    return QLocale::system();
#else
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return QLocale(value.section(QLatin1Char('.'), 0, 0));
    }
    return QLocale::c();
#endif
}

// SOURCE_DATE_EPOCH, where it is set: the fixed time a reproducible build
// dates what it makes by, whole seconds from 1970 to the end of year 9999.
// Set to anything else, an error.
std::optional<QDateTime> sourceDateEpoch(std::string& error) {
    if (!qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH")) return std::nullopt;
    const QString value = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    const qint64 seconds = digits.match(value).hasMatch() ? value.toLongLong() : -1;
    if (seconds < 0 || seconds > 253402300799) {
        error = "SOURCE_DATE_EPOCH \"" + value.toStdString() +
                "\" is no whole number of seconds since 1970 (up to 253402300799)";
        return std::nullopt;
    }
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The time the report is made: now, or the fixed time where
// SOURCE_DATE_EPOCH is set, so that the same records make the same report.
std::string reportTime(const std::optional<QDateTime>& fixed) {
    if (fixed) return fixed->toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")).toStdString();
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

namespace {

constexpr const char* TITLE = "Ratio error test report";
constexpr const char* PHASES[] = {"R", "S", "T", "none"};

// The colours of the chart; the verdicts differ by shape as well.
const QColor LIMIT_COLOUR(0, 0, 255);
const QColor PASS_COLOUR(0, 150, 0);
const QColor FAIL_COLOUR(220, 0, 0);
const QColor OTHER_COLOUR(130, 130, 130);
const QColor GRID_COLOUR(215, 215, 215);

// Lengths in millimetres on the page.
constexpr double MARGIN_LEFT = 20;
constexpr double MARGIN_RIGHT = 20;
constexpr double MARGIN_TOP = 18;
constexpr double MARGIN_BOTTOM = 20;
constexpr double LINE = 5.2;
constexpr double ROW = 4.6;
constexpr double CHART_HEIGHT = 64;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A limit in percent to two decimals, rounded half up: "0.35".
std::string limitText(const Limit& limit) {
    return decimalText((limit.num * 2 + limit.den) / (2 * limit.den), 2);
}

// The report painted twice: once to count its pages, once more with
// "page k of n" on each.
class Layout {
  public:
    Layout(const JudgedJob& job, const ReportHeading& heading, QPagedPaintDevice& writer, int pages)
        : job_(job), heading_(heading), writer_(writer), pages_(pages) {
        const QPageSize size(heading.letter ? QPageSize::Letter : QPageSize::A4);
        const QSizeF mm = size.size(QPageSize::Millimeter);
        width_ = mm.width();
        height_ = mm.height();
        writer_.setPageSize(size);
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        painter_.begin(&writer_);
        scale_ = writer_.logicalDpiY() / 25.4;
    }

    int run() {
        startPage();
        headingBlock();
        ctSummaryBlock();
        for (const JudgedCt& ct : job_.cts) {
            ct_ = &ct;
            report_ = &ct.report;
            identityBlock();
            summaryBlock();
            notesBlock();
            for (std::size_t phase = 0; phase < 3; ++phase)
                if (report_->phases[phase].records > 0) chart(phase);
            recordTable();
        }
        signatures();
        footer();
        painter_.end();
        return page_;
    }

  private:
    double right() const { return width_ - MARGIN_RIGHT; }
    double bottom() const { return height_ - MARGIN_BOTTOM; }
    double textWidth() const { return right() - MARGIN_LEFT; }
    QPointF at(double x, double y) const { return {x * scale_, y * scale_}; }
    QRectF box(double x, double y, double w, double h) const {
        return {x * scale_, y * scale_, w * scale_, h * scale_};
    }

    void startPage() {
        if (page_ > 0) {
            footer();
            writer_.newPage();
        }
        ++page_;
        y_ = MARGIN_TOP;
    }

    // Room for `height` more millimetres on this page, else a new page.
    void need(double height) {
        if (y_ + height > bottom()) startPage();
    }

    void font(double points, bool bold = false) {
        QFont f(QStringLiteral("DejaVu Sans"));
        // No ligatures: a reader that copies "file" from the PDF gets f, i.
        f.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
        f.setPointSizeF(points);
        f.setBold(bold);
        painter_.setFont(f);
    }

    void text(double x, double y, double w, double h, const std::string& s,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor& colour = Qt::black) {
        painter_.setPen(colour);
        painter_.drawText(box(x, y, w, h), flags | Qt::TextSingleLine, q(s));
    }

    void rule(double y, const QColor& colour, double width = 0.25) {
        painter_.setPen(QPen(colour, width * scale_));
        painter_.drawLine(at(MARGIN_LEFT, y), at(right(), y));
    }

    void footer() {
        font(8);
        const double y = height_ - MARGIN_BOTTOM + 8;
        const JobHeading& h = job_.heading;
        text(MARGIN_LEFT, y, textWidth(), 4,
             std::string(TITLE) + (h.customer.empty() ? "" : ", " + h.customer) +
                 (h.site.empty() ? "" : ", " + h.site));
        text(MARGIN_LEFT, y, textWidth(), 4,
             "page " + std::to_string(page_) + " of " + std::to_string(pages_),
             Qt::AlignRight | Qt::AlignVCenter);
    }

    // One line of a heading: the key in bold, its value beside it.
    void keyLine(const std::string& key, const std::string& value, double keyWidth = 52,
                 const QColor& colour = Qt::black) {
        font(9.5, true);
        text(MARGIN_LEFT, y_, keyWidth, LINE, key, Qt::AlignLeft | Qt::AlignVCenter, colour);
        // A value too long for one line goes on over as many as it needs.
        font(9.5);
        painter_.setPen(colour);
        QRectF used;
        const double gap = (LINE - QFontMetricsF(painter_.font(), &writer_).height() / scale_) / 2;
        painter_.drawText(box(MARGIN_LEFT + keyWidth, y_ + gap, textWidth() - keyWidth, 60),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, q(value), &used);
        y_ += std::max(LINE, used.height() / scale_ + 2 * gap);
    }

    void headingBlock() {
        font(16, true);
        text(MARGIN_LEFT, y_, textWidth(), 9, TITLE);
        y_ += 11;
        const JobHeading& h = job_.heading;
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
            {"Report made", heading_.when},
            {"Source", heading_.source},
        };
        for (const auto& [key, value] : lines)
            if (!value.empty()) keyLine(key, value);
        // A report of part of the records must say so before anything else.
        if (!heading_.leftOut.empty()) keyLine("Not judged", heading_.leftOut, 52, FAIL_COLOUR);
        y_ += 4;
    }

    static QColor verdictColour(CtVerdict verdict) {
        return verdict == CtVerdict::Fails        ? FAIL_COLOUR
               : verdict == CtVerdict::Incomplete ? QColor(180, 100, 0)
                                                  : PASS_COLOUR;
    }

    // Every CT with its verdict first, then the verdict of the whole job.
    void ctSummaryBlock() {
        font(11, true);
        text(MARGIN_LEFT, y_, textWidth(), 6, "CTs tested");
        y_ += 7;
        static constexpr double COLUMNS[] = {0, 20, 72, 86, 106, 124, 140, 154};
        static constexpr const char* HEADS[] = {"Verdict", "CT",     "Class",  "Rated",
                                                "Records", "Passed", "Failed", "Not eval."};
        font(8.5, true);
        for (std::size_t c = 0; c < std::size(HEADS); ++c)
            text(MARGIN_LEFT + COLUMNS[c], y_, 30, ROW, HEADS[c]);
        y_ += ROW;
        rule(y_, Qt::gray);
        int failing = 0;
        int incomplete = 0;
        for (const JudgedCt& ct : job_.cts) {
            need(ROW);
            int passed = 0, failed = 0, other = 0;
            for (const PhaseSummary& p : ct.report.phases) {
                passed += p.passed;
                failed += p.failed;
                other += p.notEvaluated;
            }
            failing += ct.verdict == CtVerdict::Fails;
            incomplete += ct.verdict == CtVerdict::Incomplete;
            font(8.5, true);
            text(MARGIN_LEFT, y_, 21, ROW, ctVerdictName(ct.verdict),
                 Qt::AlignLeft | Qt::AlignVCenter, verdictColour(ct.verdict));
            font(8.5);
            const std::string cells[] = {ct.entry.id,
                                         ct.report.accuracy->name,
                                         ratedRatioText(ct),
                                         std::to_string(ct.report.rows.size()),
                                         std::to_string(passed),
                                         std::to_string(failed),
                                         std::to_string(other)};
            for (std::size_t c = 0; c < std::size(cells); ++c) {
                const double end = c + 2 < std::size(COLUMNS) ? COLUMNS[c + 2] : textWidth();
                text(MARGIN_LEFT + COLUMNS[c + 1], y_, end - COLUMNS[c + 1] - 1, ROW, cells[c]);
            }
            y_ += ROW;
        }
        rule(y_, Qt::gray);
        y_ += 2;
        const std::size_t count = job_.cts.size();
        const std::string verdict =
            failing > 0 ? "Verdict: " + countText(failing, "CT fails", "CTs fail") + " of " +
                              std::to_string(count) + "."
            : incomplete > 0
                ? "Verdict: " + countText(incomplete, "CT is", "CTs are") +
                      " incomplete: " + "a point of the class was not tested."
                : "Verdict: " + std::string(count == 1 ? "the CT passes" : "every CT passes") + ".";
        font(10, true);
        text(MARGIN_LEFT, y_, textWidth(), 6, verdict, Qt::AlignLeft | Qt::AlignVCenter,
             failing > 0      ? FAIL_COLOUR
             : incomplete > 0 ? verdictColour(CtVerdict::Incomplete)
                              : QColor(Qt::black));
        y_ += 9;
    }

    // "600/5 A": the CT's rated ratio, as the job or its records give it.
    static std::string ratedRatioText(const JudgedCt& ct) {
        std::string primary =
            ct.report.ratedPrimary ? std::to_string(*ct.report.ratedPrimary) : std::string();
        int tenths = ct.entry.ratedSecondaryTenths.value_or(0);
        for (const JudgedRecord& row : ct.report.rows) {
            if (primary.empty() && row.record.setPrimary && *row.record.setPrimary > 0)
                primary = std::to_string(*row.record.setPrimary);
            if (tenths == 0) tenths = row.record.rated();
        }
        if (primary.empty()) primary = "?";
        return tenths > 0 ? ratioAmperesText(primary, static_cast<std::uint8_t>(tenths))
                          : primary + "/? A";
    }

    // The CT's own page: what it is, and its verdict in words.
    void identityBlock() {
        startPage();
        const CtEntry& e = ct_->entry;
        font(13, true);
        text(MARGIN_LEFT, y_, textWidth(), 7, "CT " + e.id);
        y_ += 9;
        const AccuracyClass& c = *report_->accuracy;
        const std::string standard =
            c.ieee ? " (IEEE C57.13, ratio screen only)" : " (IEC 61869-2, limits of ratio error)";
        const std::pair<const char*, std::string> lines[] = {
            {"Manufacturer", e.manufacturer},
            {"Type", e.type},
            {"Core", e.core},
            {"Serial R", e.serials[0]},
            {"Serial S", e.serials[1]},
            {"Serial T", e.serials[2]},
            {"Rated ratio", ratedRatioText(*ct_)},
            {"Rated primary current", ratedPrimaryText(*report_)},
            {"Rated secondary current", ratedSecondaryText(*report_)},
            {"Accuracy class", std::string(c.name) + standard},
            {"Rating factor", std::to_string(report_->ratingFactor) + " % of rated current"},
            {"Burden", e.burden.empty() ? "" : e.burden + " VA"},
            {"Records", rangesText(e.records)},
        };
        for (const auto& [key, value] : lines)
            if (!value.empty()) keyLine(key, value);
        y_ += 2;
        keyLine("Verdict", std::string(ctVerdictName(ct_->verdict)) + ": " + ctVerdictText(*ct_),
                52, verdictColour(ct_->verdict));
        if (ct_->tightest) {
            const JudgedRecord& row = report_->rows[*ct_->tightest];
            keyLine("Nearest its limit",
                    "record " + std::to_string(row.number) + ", " + percentText(row.record.error) +
                        " % against " + limitText(*row.judgement.limit) + " % at " +
                        percentOfRatedText(*row.judgement.percentOfRated) + " % of rated");
        }
        const auto numbers = [](const std::vector<int>& list) {
            return rangesText(rangesOf(list));
        };
        const bool oneSetOtherwise = ct_->ratedDiffers.size() == 1;
        if (!ct_->ratedDiffers.empty())
            keyLine("Set otherwise",
                    (oneSetOtherwise ? "record " : "records ") + numbers(ct_->ratedDiffers) +
                        (oneSetOtherwise ? " was" : " were") +
                        " set to another primary than the rated one",
                    52, FAIL_COLOUR);
        if (!ct_->suspect.empty())
            keyLine("Suspect",
                    (ct_->suspect.size() == 1 ? "record " : "records ") + numbers(ct_->suspect) +
                        ": ratio error and currents disagree by over 0.2 %",
                    52, FAIL_COLOUR);
        y_ += 4;
    }

    // Signature lines for the tester, the reviewer and the date.
    void signatures() {
        need(30);
        y_ = std::max(y_ + 8, bottom() - 24);
        font(9);
        const double w = (textWidth() - 20) / 3;
        const char* roles[] = {"Tester", "Reviewer", "Date"};
        for (int i = 0; i < 3; ++i) {
            const double x = MARGIN_LEFT + i * (w + 10);
            painter_.setPen(QPen(Qt::black, 0.3 * scale_));
            painter_.drawLine(at(x, y_ + 12), at(x + w, y_ + 12));
            text(x, y_ + 13, w, 5, roles[i]);
        }
        y_ += 20;
    }

    void summaryBlock() {
        font(11, true);
        text(MARGIN_LEFT, y_, textWidth(), 6, "Summary");
        y_ += 7;
        static constexpr double COLUMNS[] = {0, 16, 34, 52, 70, 98};
        static constexpr const char* HEADS[] = {"Phase",  "Records",       "Passed",
                                                "Failed", "Not evaluated", "Worst ratio error"};
        font(8.5, true);
        for (std::size_t c = 0; c < std::size(HEADS); ++c)
            text(MARGIN_LEFT + COLUMNS[c], y_, 40, ROW, HEADS[c]);
        y_ += ROW;
        rule(y_, Qt::gray);
        PhaseSummary all;
        const auto row = [&](const std::string& name, const PhaseSummary& p, bool bold) {
            font(8.5, bold);
            const std::string cells[] = {name,
                                         std::to_string(p.records),
                                         std::to_string(p.passed),
                                         std::to_string(p.failed),
                                         std::to_string(p.notEvaluated),
                                         worstText(*report_, p)};
            for (std::size_t c = 0; c < std::size(cells); ++c)
                text(MARGIN_LEFT + COLUMNS[c], y_, c + 1 < std::size(cells) ? 16 : 80, ROW,
                     cells[c], Qt::AlignLeft | Qt::AlignVCenter,
                     c == 3 && p.failed > 0 ? FAIL_COLOUR : QColor(Qt::black));
            y_ += ROW;
        };
        for (std::size_t phase = 0; phase < 4; ++phase) {
            const PhaseSummary& p = report_->phases[phase];
            if (phase == RecordVerdicts::NO_PHASE && p.records == 0) continue;
            row(PHASES[phase], p, false);
            all.records += p.records;
            all.passed += p.passed;
            all.failed += p.failed;
            all.notEvaluated += p.notEvaluated;
        }
        rule(y_, Qt::gray);
        row("all", all, true);
        y_ += 2;
        const int evaluated = all.passed + all.failed;
        const std::string className = report_->accuracy->name;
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
        font(10, true);
        text(MARGIN_LEFT, y_, textWidth(), 6, verdict, Qt::AlignLeft | Qt::AlignVCenter,
             all.failed > 0 ? FAIL_COLOUR : QColor(Qt::black));
        y_ += 8;
    }

    void notesBlock() {
        const AccuracyClass& c = *report_->accuracy;
        const std::string band = std::to_string(report_->band);
        std::vector<std::string> notes = {
            "Limits of class " + std::string(c.name) + ": " + limitPointsText(c) +
                " of rated current.",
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
        font(8.5, true);
        text(MARGIN_LEFT, y_, textWidth(), ROW, "Notes");
        y_ += ROW;
        font(8);
        painter_.setPen(Qt::black);
        for (const std::string& note : notes) {
            QRectF used;
            painter_.drawText(box(MARGIN_LEFT, y_, textWidth(), 20),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, q(note), &used);
            y_ += used.height() / scale_ + 0.6;
        }
        y_ += 4;
    }

    // Ratio error against percent of rated current for one phase's records.
    void chart(std::size_t phase) {
        need(CHART_HEIGHT);
        const ChartAxes axes = chartAxes(*report_, phase);
        font(10, true);
        text(MARGIN_LEFT, y_, textWidth(), 6,
             std::string("Phase ") + PHASES[phase] + ": ratio error against current");
        legend(y_ + 0.5);
        const double left = MARGIN_LEFT + 16;
        const double top = y_ + 8;
        const double plotWidth = right() - 2 - left;
        const double plotHeight = CHART_HEIGHT - 8 - 17;
        y_ += CHART_HEIGHT;
        // A point beyond the axes is drawn on their edge, and said so.
        int beyond = 0;
        const auto px = [&](double percent) { return left + percent / axes.xMax * plotWidth; };
        const auto py = [&](double hundredths) {
            return top + (axes.yMax - hundredths) / (2.0 * axes.yMax) * plotHeight;
        };
        // Grid and tick labels.
        font(7.5);
        for (int x = 0; x <= axes.xMax; x += axes.xStep) {
            painter_.setPen(QPen(GRID_COLOUR, 0.2 * scale_));
            painter_.drawLine(at(px(x), top), at(px(x), top + plotHeight));
            text(px(x) - 8, top + plotHeight + 0.8, 16, 3.5, std::to_string(x), Qt::AlignCenter);
        }
        const unsigned decimals = axes.yStep % 10 == 0 ? 1 : 2;
        for (int y = -axes.yMax; y <= axes.yMax; y += axes.yStep) {
            painter_.setPen(QPen(y == 0 ? QColor(150, 150, 150) : GRID_COLOUR, 0.2 * scale_));
            painter_.drawLine(at(left, py(y)), at(left + plotWidth, py(y)));
            const std::string label =
                (y < 0 ? "-" : "") + decimalText(std::abs(y) / (decimals == 1 ? 10 : 1), decimals);
            text(left - 13, py(y) - 1.75, 11.5, 3.5, label, Qt::AlignRight | Qt::AlignVCenter);
        }
        font(8);
        text(left, top + plotHeight + 5, plotWidth, 4, "current (% of rated)", Qt::AlignCenter);
        painter_.save();
        painter_.translate(at(MARGIN_LEFT, top + plotHeight / 2));
        painter_.rotate(-90);
        painter_.setPen(Qt::black);
        painter_.drawText(
            QRectF(-plotHeight / 2 * scale_, -0.5 * scale_, plotHeight * scale_, 4 * scale_),
            Qt::AlignCenter, QStringLiteral("ratio error (%)"));
        painter_.restore();

        // The limit envelope: +limit and -limit.
        painter_.setPen(QPen(LIMIT_COLOUR, 0.45 * scale_));
        const auto corners = envelope(*report_->accuracy, report_->ratingFactor);
        for (const int sign : {1, -1}) {
            QPainterPath line;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const QPointF p = at(px(corners[i].first), py(sign * corners[i].second));
                if (i == 0)
                    line.moveTo(p);
                else
                    line.lineTo(p);
            }
            painter_.drawPath(line);
        }
        // The records: those not evaluated first, so a verdict is drawn on top.
        for (const Verdict kind : {Verdict::NotEvaluated, Verdict::Pass, Verdict::Fail})
            for (const JudgedRecord& row : report_->rows) {
                if (!row.record.phase() || indexOf(*row.record.phase()) != phase ||
                    row.judgement.verdict != kind || !row.judgement.percentOfRated ||
                    !row.record.error.present())
                    continue;
                const double x = static_cast<double>(*row.judgement.percentOfRated) / 10000.0;
                const double y = row.record.error.tenths() * 10.0;
                if (x > axes.xMax || std::abs(y) > axes.yMax) ++beyond;
                mark(kind, px(std::min<double>(x, axes.xMax)),
                     py(std::clamp<double>(y, -axes.yMax, axes.yMax)));
            }
        if (beyond > 0) {
            font(7);
            text(left, top + plotHeight + 9.5, plotWidth, 4,
                 countText(beyond, "record lies", "records lie") +
                     " beyond the axes, drawn on their edge",
                 Qt::AlignRight | Qt::AlignVCenter, OTHER_COLOUR);
        }
        painter_.setPen(QPen(Qt::black, 0.3 * scale_));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box(left, top, plotWidth, plotHeight));
    }

    // A record's mark: a filled disc passes, a cross fails, a hollow square
    // was not evaluated.
    void mark(Verdict kind, double x, double y) {
        const double r = 0.9;
        switch (kind) {
            case Verdict::Pass:
                painter_.setPen(Qt::NoPen);
                painter_.setBrush(PASS_COLOUR);
                painter_.drawEllipse(at(x, y), r * scale_, r * scale_);
                break;
            case Verdict::Fail:
                painter_.setPen(QPen(FAIL_COLOUR, 0.45 * scale_));
                painter_.drawLine(at(x - 1.2, y - 1.2), at(x + 1.2, y + 1.2));
                painter_.drawLine(at(x - 1.2, y + 1.2), at(x + 1.2, y - 1.2));
                break;
            case Verdict::NotEvaluated:
                painter_.setPen(QPen(OTHER_COLOUR, 0.25 * scale_));
                painter_.setBrush(Qt::NoBrush);
                painter_.drawRect(box(x - r, y - r, 2 * r, 2 * r));
                break;
        }
    }

    void legend(double y) {
        font(7.5);
        double x = right() - 88;
        for (const Verdict kind : {Verdict::Pass, Verdict::Fail, Verdict::NotEvaluated}) {
            mark(kind, x + 1.5, y + 2.5);
            text(x + 4, y, 24, 5, verdictName(kind));
            x += kind == Verdict::NotEvaluated ? 25 : 14;
        }
        painter_.setPen(QPen(LIMIT_COLOUR, 0.45 * scale_));
        painter_.drawLine(at(x, y + 2.5), at(x + 5, y + 2.5));
        text(x + 6.5, y, 20, 5, "limit");
    }

    void recordTable() {
        static constexpr double COLUMNS[] = {0, 10, 20, 36, 53, 70, 88, 101, 116, 130, 145};
        static constexpr const char* HEADS[] = {"No.",     "Phase",   "Set ratio", "Ip (A)",
                                                "Is (A)",  "Ratio",   "Error %",   "% rated",
                                                "Limit %", "Verdict", "Reason"};
        // Numbers to the right of their column, words to the left.
        const auto cell = [&](std::size_t c, const std::string& s, const QColor& colour) {
            const double w =
                (c + 1 < std::size(COLUMNS) ? COLUMNS[c + 1] : textWidth()) - COLUMNS[c] - 1;
            const bool number = c != 1 && c < 9;
            text(MARGIN_LEFT + COLUMNS[c], y_, number ? w - 1 : w, ROW, s,
                 (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, colour);
        };
        const auto heads = [&] {
            font(7.5, true);
            for (std::size_t c = 0; c < std::size(HEADS); ++c) cell(c, HEADS[c], Qt::black);
            y_ += ROW;
            rule(y_, Qt::gray);
        };
        need(8 + 2 * ROW);
        font(11, true);
        text(MARGIN_LEFT, y_, textWidth(), 6, "Records");
        font(7.5);
        text(MARGIN_LEFT + 20, y_, textWidth() - 20, 6,
             "Ip primary current, Is secondary current of the phase measured, Ratio the measured "
             "ratio",
             Qt::AlignRight | Qt::AlignVCenter);
        y_ += 7;
        heads();
        for (std::size_t i = 0; i < report_->rows.size(); ++i) {
            const JudgedRecord& row = report_->rows[i];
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
                r.ratio.inRange
                    ? ratioNumbersText(std::to_string(r.ratio.primary), r.rated())
                    : "-",
                r.error.present() ? percentText(r.error) : "-",
                j.percentOfRated ? percentOfRatedText(*j.percentOfRated) : "-",
                j.limit ? limitText(*j.limit) : "-",
                verdictName(j.verdict),
                notEvaluatedText(j.reason)};
            // A reason too long for its column goes on a line of its own.
            font(7.5);
            const double reasonWidth = textWidth() - COLUMNS[10] - 1;
            const bool ownLine =
                painter_.fontMetrics().horizontalAdvance(q(cells[10])) > reasonWidth * scale_;
            const double height = ownLine ? 2 * ROW : ROW;
            if (y_ + height > bottom()) {
                startPage();
                heads();
            }
            if (i % 2 == 1)
                painter_.fillRect(box(MARGIN_LEFT, y_, textWidth(), height), QColor(243, 243, 243));
            for (std::size_t c = 0; c < std::size(cells); ++c) {
                const bool failed = c == 9 && j.verdict == Verdict::Fail;
                font(7.5, failed);
                if (c == 10 && ownLine) {
                    y_ += ROW;
                    text(MARGIN_LEFT + COLUMNS[2], y_, textWidth() - COLUMNS[2], ROW, cells[c],
                         Qt::AlignLeft | Qt::AlignVCenter);
                    continue;
                }
                cell(c, cells[c], failed ? FAIL_COLOUR : QColor(Qt::black));
            }
            y_ += ROW;
        }
        if (report_->rows.empty()) {
            font(8);
            text(MARGIN_LEFT, y_, textWidth(), ROW, "There are no records.");
        }
    }

    const JudgedJob& job_;
    const JudgedCt* ct_ = nullptr;
    const RecordVerdicts* report_ = nullptr;
    const ReportHeading& heading_;
    QPagedPaintDevice& writer_;
    QPainter painter_;
    int pages_;
    int page_ = 0;
    double y_ = 0;
    double width_ = 210;
    double height_ = 297;
    double scale_ = 1;
};

}  // namespace

namespace {

// The report on a PDF writer of its own, counting its pages.
QByteArray writePdf(const JudgedJob& report, const ReportHeading& heading, int& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(QString::fromUtf8(TITLE));
    writer.setCreator(q(heading.creator));
    pages = Layout(report, heading, writer, pages).run();
    return bytes;
}

}  // namespace

void paintReport(const JudgedJob& report, const ReportHeading& heading, QPagedPaintDevice& device) {
    int pages = 0;
    writePdf(report, heading, pages);
    Layout(report, heading, device, pages).run();
}

QByteArray pdfReport(const JudgedJob& report, const ReportHeading& heading) {
    int pages = 0;
    QByteArray bytes;
    for (int pass = 0; pass < 2; ++pass) bytes = writePdf(report, heading, pages);
    // The writer dates the file by the clock. The date has one length
    // ("D:" and 14 digits, then "Z"), so another in its place moves no
    // object and the cross-reference table stays right.
    if (heading.created) {
        const QByteArray key = "/CreationDate (D:";
        const qsizetype at = bytes.indexOf(key);
        const QByteArray date =
            heading.created->toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
        if (at >= 0 && date.size() == 14 && bytes.mid(at + key.size() + 14, 2) == "Z)")
            bytes.replace(at + key.size(), 14, date);
    }
    return bytes;
}

}  // namespace travenor
