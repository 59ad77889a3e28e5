/*
 * Implements Page, which paints text and rules given in millimetres onto a Qt paint device,
 * scaling each length by scale_, the device units per millimetre. On a paged device, the
 * constructor fixes the page size with zero margins, and startPage paints a footer and opens each
 * new page. On a plain device, the sheet is one page 1e6 mm high and startPage does nothing. flow
 * wraps text with lines and carries on over page breaks, and keyLine and paragraph build on it.
 * finish must be called last to paint the final footer and end the painter.
 */
#include "report/Page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QTextLayout>
#include <algorithm>

namespace travenor {

// Every string painted or measured goes through this first.
QString q(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // Marks that turn the direction of what follows ("evil" printed as
    // "live") are shown as what they are.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        const char16_t c = shown.at(i).unicode();
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            shown.replace(i, 1, QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0')));
    }
    return shown;
}

// pages is taken as given and only printed in footers. The footer's "page k of n" is right only if
// it matches the pages this painting makes.
Page::Page(QPagedPaintDevice& device, bool letter, int pages, std::string footerText)
    : device_(device), paged_(&device), footerText_(std::move(footerText)), pages_(pages) {
    const QPageSize size(letter ? QPageSize::Letter : QPageSize::A4);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    width_ = mm.width();
    height_ = mm.height();
    device.setPageSize(size);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    painter_.begin(&device_);
    // Device units per millimetre from the vertical DPI, e.g. 1200 dpi gives about 47.2.
    scale_ = device_.logicalDpiY() / 25.4;
    // With page_ still 0, startPage paints no footer and asks for no new page. The device's first
    // page is used, with page_ set to 1 and y at the top margin.
    startPage();
}

Page::Page(QPaintDevice& device, double widthMm)
    : device_(device), pages_(1), width_(widthMm), height_(1e6) {
    painter_.begin(&device_);
    painter_.setRenderHint(QPainter::Antialiasing);
    // The given width in millimetres spans the whole device width, which fixes the scale.
    scale_ = device_.width() / widthMm;
    page_ = 1;
    y = 0;
}

int Page::finish() {
    if (paged_ != nullptr) footer();
    painter_.end();
    return page_;
}

void Page::startPage() {
    if (paged_ == nullptr) return;  // a screen's sheet has no end
    // The device already holds a first page, so only the second and later need newPage and a
    // footer for the page they close.
    if (page_ > 0) {
        footer();
        paged_->newPage();
    }
    ++page_;
    y = MARGIN_TOP;
}

void Page::need(double height) {
    // Used before blocks that must not be split. A block taller than a whole page still overflows.
    if (y + height > bottom()) startPage();
}

void Page::font(double points, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // No ligatures: a reader that copies "file" from the PDF gets f, i.
    f.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // On a screen's sheet, a point is of the sheet's millimetres.
    f.setPointSizeF(paged_ != nullptr ? points : points * scale_ * 25.4 / device_.logicalDpiY());
    f.setBold(bold);
    painter_.setFont(f);
}

void Page::text(double x, double top, double w, double h, const std::string& s, int flags,
                const QColor& colour) {
    painter_.setPen(colour);
    painter_.drawText(box(x, top, w, h), flags | Qt::TextSingleLine, q(s));
}

std::string Page::fitted(const std::string& s, double w) {
    // The width is turned into device units for Qt's eliding, and the result is returned already
    // passed through q.
    return painter_.fontMetrics()
        .elidedText(q(s), Qt::ElideRight, static_cast<int>(w * scale_))
        .toStdString();
}

void Page::rule(double level, const QColor& colour, double width) {
    painter_.setPen(QPen(colour, width * scale_));
    painter_.drawLine(at(MARGIN_LEFT, level), at(right(), level));
}

void Page::footer() {
    font(8);
    // The footer sits 8 mm below the bottom limit of the text, inside the bottom margin.
    const double top = height_ - MARGIN_BOTTOM + 8;
    // The page number keeps its place whatever the footer's length.
    text(MARGIN_LEFT, top, textWidth() - 25, 4, fitted(footerText_, textWidth() - 25));
    text(MARGIN_LEFT, top, textWidth(), 4,
         "page " + std::to_string(page_) + " of " + std::to_string(pages_),
         Qt::AlignRight | Qt::AlignVCenter);
}

std::vector<QString> Page::lines(const std::string& s, double w) {
    const QString all = q(s);
    std::vector<QString> found;
    // Each line of the text is laid out on its own; a word wider than the
    // box is broken where it must be rather than run past its edge.
    for (const QString& part : all.split(QLatin1Char('\n'))) {
        // Each newline-separated part is laid out separately, so explicit line breaks are kept.
        QTextLayout layout(part, painter_.font(), &device_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(w * scale_);
            // trimmed drops the space left at each wrap point, so lines align on the left edge.
            found.push_back(part.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        if (part.isEmpty()) found.emplace_back();
    }
    return found;
}

double Page::flow(double x, double w, double first, const std::string& s, const QColor& colour) {
    // The font's line spacing in millimetres. Each wrapped line advances by this amount.
    const double spacing = QFontMetricsF(painter_.font(), &device_).lineSpacing() / scale_;
    const std::vector<QString> wrapped = lines(s, w);
    double top = first;
    painter_.setPen(colour);
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        // A text longer than the page goes on to the next one.
        if (i > 0 && top + spacing > bottom()) {
            // startPage paints the footer in its own font, so the caller's font and pen are
            // restored before painting continues.
            const QFont kept = painter_.font();
            startPage();
            painter_.setFont(kept);
            painter_.setPen(colour);
            top = y;
        }
        painter_.drawText(box(x, top, w, spacing),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, wrapped[i]);
        top += spacing;
    }
    return top;
}

void Page::keyLine(const std::string& key, const std::string& value, double keyWidth,
                   const QColor& colour) {
    font(9.5, true);
    text(MARGIN_LEFT, y, keyWidth, LINE, key, Qt::AlignLeft | Qt::AlignVCenter, colour);
    font(9.5);
    // Half the space a LINE leaves around one text line, which centres single-line values against
    // their key.
    const double gap = (LINE - QFontMetricsF(painter_.font(), &device_).lineSpacing() / scale_) / 2;
    const double start = y;
    const int startPageNumber = page_;
    const double end = flow(MARGIN_LEFT + keyWidth, textWidth() - keyWidth, y + gap, value, colour);
    // On the same page, y moves at least one LINE. After a page break, the start is on another
    // page, so only flow's end counts.
    y = page_ == startPageNumber ? std::max(start + LINE, end + gap) : end + gap;
}

void Page::paragraph(const std::string& text) {
    // A 0.6 mm gap separates one paragraph from the next.
    y = flow(MARGIN_LEFT, textWidth(), y, text, Qt::black) + 0.6;
}

}  // namespace travenor
