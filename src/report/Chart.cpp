#include <QPainterPath>
#include <algorithm>
#include <cstdlib>

#include "report/Blocks.h"
#include "text/NumberText.h"
#include "text/VerdictText.h"

namespace travenor {

namespace {

constexpr double CHART_HEIGHT = 64;

// A record's mark: a filled disc passes, a cross fails, a hollow square
// was not evaluated.
void mark(Page& page, Verdict kind, double x, double y) {
    const double r = 0.9;
    switch (kind) {
        case Verdict::Pass:
        case Verdict::ConditionalPass:
            page.painter().setPen(Qt::NoPen);
            page.painter().setBrush(PASS_COLOUR);
            page.painter().drawEllipse(page.at(x, y), r * page.scale(), r * page.scale());
            break;
        case Verdict::Fail:
        case Verdict::ConditionalFail:
            page.painter().setPen(QPen(FAIL_COLOUR, 0.45 * page.scale()));
            page.painter().drawLine(page.at(x - 1.2, y - 1.2), page.at(x + 1.2, y + 1.2));
            page.painter().drawLine(page.at(x - 1.2, y + 1.2), page.at(x + 1.2, y - 1.2));
            break;
        case Verdict::NotEvaluated:
            page.painter().setPen(QPen(OTHER_COLOUR, 0.25 * page.scale()));
            page.painter().setBrush(Qt::NoBrush);
            page.painter().drawRect(page.box(x - r, y - r, 2 * r, 2 * r));
            break;
    }
}

void legend(Page& page, double y) {
    page.font(7.5);
    double x = page.right() - 88;
    for (const Verdict kind : {Verdict::Pass, Verdict::Fail, Verdict::NotEvaluated}) {
        mark(page, kind, x + 1.5, y + 2.5);
        page.text(x + 4, y, 24, 5, verdictName(kind));
        x += kind == Verdict::NotEvaluated ? 25 : 14;
    }
    page.painter().setPen(QPen(LIMIT_COLOUR, 0.45 * page.scale()));
    page.painter().drawLine(page.at(x, y + 2.5), page.at(x + 5, y + 2.5));
    page.text(x + 6.5, y, 20, 5, "limit");
}

}  // namespace

// Ratio error against percent of rated current for one phase's records.
void drawChart(Page& page, const RecordVerdicts& verdicts, std::size_t phase,
               const LiveMark* live) {
    page.need(CHART_HEIGHT);
    const ChartAxes axes = chartAxes(verdicts, phase);
    page.font(10, true);
    page.text(MARGIN_LEFT, page.y, page.textWidth(), 6,
              std::string("Phase ") + PHASE_NAMES[phase] + ": ratio error against current");
    legend(page, page.y + 0.5);
    const double left = MARGIN_LEFT + 16;
    const double top = page.y + 8;
    const double plotWidth = page.right() - 2 - left;
    const double plotHeight = CHART_HEIGHT - 8 - 17;
    page.y += CHART_HEIGHT;
    // A point beyond the axes is drawn on their edge, and said so.
    int beyond = 0;
    const auto px = [&](double percent) { return left + percent / axes.xMax * plotWidth; };
    const auto py = [&](double hundredths) {
        return top + (axes.yMax - hundredths) / (2.0 * axes.yMax) * plotHeight;
    };
    // Grid and tick labels.
    page.font(7.5);
    for (int x = 0; x <= axes.xMax; x += axes.xStep) {
        page.painter().setPen(QPen(GRID_COLOUR, 0.2 * page.scale()));
        page.painter().drawLine(page.at(px(x), top), page.at(px(x), top + plotHeight));
        page.text(px(x) - 8, top + plotHeight + 0.8, 16, 3.5, std::to_string(x), Qt::AlignCenter);
    }
    const unsigned decimals = axes.yStep % 10 == 0 ? 1 : 2;
    for (int y = -axes.yMax; y <= axes.yMax; y += axes.yStep) {
        page.painter().setPen(
            QPen(y == 0 ? QColor(150, 150, 150) : GRID_COLOUR, 0.2 * page.scale()));
        page.painter().drawLine(page.at(left, py(y)), page.at(left + plotWidth, py(y)));
        const std::string label =
            (y < 0 ? "-" : "") + decimalText(std::abs(y) / (decimals == 1 ? 10 : 1), decimals);
        page.text(left - 13, py(y) - 1.75, 11.5, 3.5, label, Qt::AlignRight | Qt::AlignVCenter);
    }
    page.font(8);
    page.text(left, top + plotHeight + 5, plotWidth, 4, "current (% of rated)", Qt::AlignCenter);
    page.painter().save();
    page.painter().translate(page.at(MARGIN_LEFT, top + plotHeight / 2));
    page.painter().rotate(-90);
    page.painter().setPen(Qt::black);
    page.painter().drawText(QRectF(-plotHeight / 2 * page.scale(), -0.5 * page.scale(),
                                   plotHeight * page.scale(), 4 * page.scale()),
                            Qt::AlignCenter, QStringLiteral("ratio error (%)"));
    page.painter().restore();

    // The limit envelope: +limit and -limit.
    page.painter().setPen(QPen(LIMIT_COLOUR, 0.45 * page.scale()));
    const auto corners = envelope(*verdicts.accuracy, verdicts.ratingFactor);
    for (const int sign : {1, -1}) {
        QPainterPath line;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const QPointF p = page.at(px(corners[i].first), py(sign * corners[i].second));
            if (i == 0)
                line.moveTo(p);
            else
                line.lineTo(p);
        }
        page.painter().drawPath(line);
    }
    // The records: those not evaluated first, so a verdict is drawn on top.
    for (const Verdict kind : {Verdict::NotEvaluated, Verdict::Pass, Verdict::ConditionalPass,
                               Verdict::ConditionalFail, Verdict::Fail})
        for (const JudgedRecord& row : verdicts.rows) {
            const Judgement& j = row.judgement;
            // The error judged, or where none was, the instrument's.
            const bool judged = j.verdict != Verdict::NotEvaluated || j.fromCurrents;
            if (!row.record.phase() || indexOf(*row.record.phase()) != phase || j.verdict != kind ||
                !j.percentOfRated || (!judged && !row.record.error.present()))
                continue;
            const double x = static_cast<double>(*j.percentOfRated) / 10000.0;
            const double y = (judged ? j.errorTenths : row.record.error.tenths()) * 10.0;
            if (x > axes.xMax || std::abs(y) > axes.yMax) ++beyond;
            mark(page, kind, px(std::min<double>(x, axes.xMax)),
                 py(std::clamp<double>(y, -axes.yMax, axes.yMax)));
        }
    if (live != nullptr) {
        const double x = px(std::clamp<double>(live->percentOfRated, 0, axes.xMax));
        const double y = py(std::clamp<double>(live->errorTenths * 10.0, -axes.yMax, axes.yMax));
        mark(page, live->verdict, x, y);
        page.painter().setPen(QPen(Qt::black, 0.35 * page.scale()));
        page.painter().setBrush(Qt::NoBrush);
        page.painter().drawEllipse(page.at(x, y), 2.2 * page.scale(), 2.2 * page.scale());
    }
    if (beyond > 0) {
        page.font(7);
        page.text(left, top + plotHeight + 9.5, plotWidth, 4,
                  countText(beyond, "record lies", "records lie") +
                      " beyond the axes, drawn on their edge",
                  Qt::AlignRight | Qt::AlignVCenter, OTHER_COLOUR);
    }
    page.painter().setPen(QPen(Qt::black, 0.3 * page.scale()));
    page.painter().setBrush(Qt::NoBrush);
    page.painter().drawRect(page.box(left, top, plotWidth, plotHeight));
}

}  // namespace travenor
