#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <string>
#include <vector>

class QPaintDevice;
class QPagedPaintDevice;

namespace travenor {

// The report's title, on its first page and in every footer.
inline constexpr const char* REPORT_TITLE = "Ratio error test report";

// The colours of the report; the verdicts differ by shape and word as well.
inline const QColor LIMIT_COLOUR(0, 0, 255);
inline const QColor PASS_COLOUR(0, 150, 0);
inline const QColor FAIL_COLOUR(220, 0, 0);
inline const QColor INCOMPLETE_COLOUR(180, 100, 0);
inline const QColor OTHER_COLOUR(130, 130, 130);
inline const QColor GRID_COLOUR(215, 215, 215);

// Lengths in millimetres on the page.
inline constexpr double MARGIN_LEFT = 20;
inline constexpr double MARGIN_RIGHT = 20;
inline constexpr double MARGIN_TOP = 18;
inline constexpr double MARGIN_BOTTOM = 20;
inline constexpr double LINE = 5.2;  // a line of the heading
inline constexpr double ROW = 4.6;   // a row of a table

QString q(const std::string& text);

// The pages of the report as they are painted, top to bottom: where the
// next thing goes (y, in millimetres from the top), a new page when one is
// full, and on each page a footer with "page k of n".
class Page {
  public:
    // `pages` is the count a first painting found; the footer says it.
    Page(QPagedPaintDevice& device, bool letter, int pages, std::string footerText);
    // One sheet `widthMm` wide over the whole device, as on a screen: no
    // margins above, no footer, no new page.
    Page(QPaintDevice& device, double widthMm);
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The last footer; the pages painted.
    int finish();

    void startPage();
    // Room for `height` more millimetres on this page, else a new page.
    void need(double height);

    void font(double points, bool bold = false);
    // One line of text in a box, cut where it does not fit.
    void text(double x, double y, double w, double h, const std::string& s,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor& colour = Qt::black);
    // The text as it fits `w` millimetres in the font set now: a longer one
    // ends in an ellipsis, never cut unseen by what stands beside it.
    std::string fitted(const std::string& s, double w);
    // A rule across the page.
    void rule(double level, const QColor& colour, double width = 0.25);
    // One line of a heading: the key in bold, its value beside it on as many
    // lines as it needs.
    void keyLine(const std::string& key, const std::string& value, double keyWidth = 52,
                 const QColor& colour = Qt::black);
    // A paragraph the width of the page, on as many lines as it needs.
    void paragraph(const std::string& text);
    // The text as the lines it takes in a box `w` millimetres wide.
    std::vector<QString> lines(const std::string& s, double w);
    // Paints the text at `x` in lines `w` millimetres wide from `top` down,
    // going on to new pages as it needs; where the last line ends.
    double flow(double x, double w, double top, const std::string& s, const QColor& colour);

    double right() const { return width_ - MARGIN_RIGHT; }
    double bottom() const { return height_ - MARGIN_BOTTOM; }
    double textWidth() const { return right() - MARGIN_LEFT; }
    double scale() const { return scale_; }
    QPointF at(double x, double y) const { return {x * scale_, y * scale_}; }
    QRectF box(double x, double y, double w, double h) const {
        return {x * scale_, y * scale_, w * scale_, h * scale_};
    }
    QPainter& painter() { return painter_; }

    double y = MARGIN_TOP;

  private:
    void footer();

    QPaintDevice& device_;
    QPagedPaintDevice* paged_ = nullptr;
    QPainter painter_;
    std::string footerText_;
    int pages_;
    int page_ = 0;
    double width_ = 210;
    double height_ = 297;
    double scale_ = 1;
};

}  // namespace travenor
