#include "report/Page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <algorithm>

namespace travenor {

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

Page::Page(QPagedPaintDevice& device, bool letter, int pages, std::string footerText)
    : device_(device), footerText_(std::move(footerText)), pages_(pages) {
    const QPageSize size(letter ? QPageSize::Letter : QPageSize::A4);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    width_ = mm.width();
    height_ = mm.height();
    device_.setPageSize(size);
    device_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    painter_.begin(&device_);
    scale_ = device_.logicalDpiY() / 25.4;
    startPage();
}

int Page::finish() {
    footer();
    painter_.end();
    return page_;
}

void Page::startPage() {
    if (page_ > 0) {
        footer();
        device_.newPage();
    }
    ++page_;
    y = MARGIN_TOP;
}

void Page::need(double height) {
    if (y + height > bottom()) startPage();
}

void Page::font(double points, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // No ligatures: a reader that copies "file" from the PDF gets f, i.
    f.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    f.setPointSizeF(points);
    f.setBold(bold);
    painter_.setFont(f);
}

void Page::text(double x, double top, double w, double h, const std::string& s, int flags,
                const QColor& colour) {
    painter_.setPen(colour);
    painter_.drawText(box(x, top, w, h), flags | Qt::TextSingleLine, q(s));
}

std::string Page::fitted(const std::string& s, double w) {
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
    const double top = height_ - MARGIN_BOTTOM + 8;
    text(MARGIN_LEFT, top, textWidth(), 4, footerText_);
    text(MARGIN_LEFT, top, textWidth(), 4,
         "page " + std::to_string(page_) + " of " + std::to_string(pages_),
         Qt::AlignRight | Qt::AlignVCenter);
}

void Page::keyLine(const std::string& key, const std::string& value, double keyWidth,
                   const QColor& colour) {
    font(9.5, true);
    text(MARGIN_LEFT, y, keyWidth, LINE, key, Qt::AlignLeft | Qt::AlignVCenter, colour);
    font(9.5);
    painter_.setPen(colour);
    QRectF used;
    const double gap = (LINE - QFontMetricsF(painter_.font(), &device_).height() / scale_) / 2;
    painter_.drawText(box(MARGIN_LEFT + keyWidth, y + gap, textWidth() - keyWidth, 60),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, q(value), &used);
    y += std::max(LINE, used.height() / scale_ + 2 * gap);
}

void Page::paragraph(const std::string& text, int wrap) {
    painter_.setPen(Qt::black);
    QRectF used;
    painter_.drawText(box(MARGIN_LEFT, y, textWidth(), 20), Qt::AlignLeft | Qt::AlignTop | wrap,
                      q(text), &used);
    y += used.height() / scale_ + 0.6;
}

}  // namespace travenor
