#include "report/PdfReport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>

#include "report/Blocks.h"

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

// The report painted in order: the job's heading and its CTs, then each CT's
// section, charts and records, the signatures last. Returns the pages.
int paint(const JudgedJob& job, const ReportHeading& heading, QPagedPaintDevice& device,
          int pages) {
    const JobHeading& h = job.heading;
    Page page(device, heading.letter, pages,
              std::string(REPORT_TITLE) + (h.reportNumber.empty() ? "" : " No. " + h.reportNumber) +
                  (h.customer.empty() ? "" : ", " + h.customer) +
                  (h.site.empty() ? "" : ", " + h.site));
    drawJobHeading(page, job, heading);
    drawCtList(page, job);
    for (const JudgedCt& ct : job.cts) {
        drawCtSection(page, ct);
        for (std::size_t phase = 0; phase < 3; ++phase)
            if (ct.verdicts.phases[phase].records > 0) drawChart(page, ct.verdicts, phase);
        drawRecordList(page, ct.verdicts);
    }
    drawSignatures(page, job.heading);
    return page.finish();
}

// The report on a PDF writer of its own, counting its pages.
QByteArray writePdf(const JudgedJob& report, const ReportHeading& heading, int& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(QString::fromUtf8(REPORT_TITLE));
    writer.setCreator(q(heading.creator));
    pages = paint(report, heading, writer, pages);
    return bytes;
}

}  // namespace

void paintReport(const JudgedJob& report, const ReportHeading& heading, QPagedPaintDevice& device) {
    int pages = 0;
    writePdf(report, heading, pages);
    paint(report, heading, device, pages);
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
