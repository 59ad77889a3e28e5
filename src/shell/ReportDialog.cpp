#include "shell/ReportDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "shell/LiveJob.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "formats/JobFile.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "report/PdfReport.h"
#include "shell/Contrast.h"
#include "text/NumberText.h"

namespace travenor {

namespace {

// The summary under the table names this many CTs at most, each id at most
// this long.
// The remembered fields are kept by QSettings in a file of the user's (the
// registry on Windows). A file there that is no regular file of the user's
// (a FIFO would hang the dialog for good) is left alone: why, or empty.
std::string settingsProblem() {
#ifdef _WIN32
    return {};
#else
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1Char('/') + QCoreApplication::organizationName() +
                         QLatin1Char('/') + QCoreApplication::applicationName() +
                         QStringLiteral(".conf");
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
    if (S_ISREG(info.st_mode) && info.st_uid == ::getuid()) return {};
    return "the remembered fields are not read or kept: " + path.toStdString() +
           (S_ISREG(info.st_mode) ? " belongs to another user" : " is not a regular file");
#endif
}

constexpr qsizetype SUMMARY_MOST = 8;
// What a faulty row's verdict starts with: the report leaves it out.
constexpr const char* LEFT_OUT = "left out";
// The verdicts' hues, made readable on the table's background.
const QColor FAILING_HUE(200, 0, 0);
const QColor PASSING_HUE(0, 130, 0);
const QColor OPEN_HUE(160, 90, 0);
constexpr qsizetype SUMMARY_ID_MOST = 40;

}  // namespace

namespace {

struct HeadingKey {
    const char* key;
    const char* label;
    bool remembered;  // the same from job to job
};
constexpr HeadingKey HEADING[] = {
    {"customer", "&Customer:", false},
    {"site", "&Site:", false},
    {"tester", "&Tester:", true},
    {"company", "Com&pany:", true},
    {"instrument_serial", "&Instrument serial:", true},
    {"calibration_date", "Cali&bration date:", true},
    {"test_date", "Test &date:", false},
    {"ambient_C", "&Ambient (°C):", false},
    {"remarks", "Re&marks:", false},
    {"report_number", "Report number:", false},
    {"laboratory", "Laboratory:", true},
    {"laboratory_address", "Laboratory address:", true},
    {"customer_address", "Customer address:", false},
    {"method", "Method:", true},
    {"frequency_Hz", "Frequency (Hz):", true},
    {"calibration_certificate", "Calibration certificate:", true},
    {"calibration_due", "Calibration due:", true},
    {"test_burden_VA", "Test burden (VA):", false},
    {"reviewer", "Reviewed by:", true},
    {"authorised_by", "Authorised by:", true},
    {"decision_rule", "Decision rule:", true},
    {"uncertainty_percent", "Uncertainty (%):", true},
};

constexpr const char* COLUMN_TITLES[] = {"CT id",
                                         "Records",
                                         "Class",
                                         "Verdict",
                                         "Rated primary (A)",
                                         "Rated secondary (A)",
                                         "Rating factor (%)",
                                         "Burden (VA)",
                                         "Manufacturer",
                                         "Type",
                                         "Core",
                                         "Serial R",
                                         "Serial S",
                                         "Serial T",
                                         "Phases tested",
                                         "Other taps"};

constexpr const char* JOB_FILTER = LiveJob::JOB_FILTER;
constexpr const char* PDF_FILTER = "PDF Files (*.pdf)|*.pdf";

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string cellText(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed().toStdString() : std::string();
}

// A number of the cell by the job's rule for it; a fault otherwise.
std::optional<int> numberOf(const std::string& text, NumberRule rule, const char* what,
                            std::string& fault) {
    if (text.empty()) return std::nullopt;
    bool ok = false;
    const double value = QString::fromStdString(text).toDouble(&ok);
    const auto read = ok ? numberByRule(value, rule) : std::nullopt;
    if (!read && fault.empty())
        fault = std::string(what) + " takes a number from " + std::to_string(rule.least) + " to " +
                std::to_string(rule.most) + (rule.decimals > 0 ? ", one decimal at most" : "");
    return read;
}

// An empty cell of a column the day's defaults fill shows the default,
// greyed: the row takes it unless it says otherwise.
class DayDefaultDelegate : public QStyledItemDelegate {
  public:
    DayDefaultDelegate(QObject* parent, std::function<QString(int)> defaultOf)
        : QStyledItemDelegate(parent), defaultOf(std::move(defaultOf)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString fallback = defaultOf(index.column());
        if (!index.data().toString().trimmed().isEmpty() || fallback.isEmpty()) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          fallback);
        painter->restore();
    }

  private:
    std::function<QString(int)> defaultOf;
};

}  // namespace

ReportDialog::ReportDialog(RecordSet records, Services services, QWidget* parent)
    : QDialog(parent), records(std::move(records)), services(std::move(services)) {
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(QStringLiteral("Test report"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    // The heading in two columns, each field named by its label.
    auto* form = new QGridLayout();
    settingsRefused = settingsProblem();
    std::optional<QSettings> settings;
    if (settingsRefused.empty()) settings.emplace();
    int index = 0;
    for (const HeadingKey& h : HEADING) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(h.key));
        auto* label = new QLabel(QString::fromUtf8(h.label), this);
        label->setBuddy(field);
        field->setAccessibleName(label->text().remove(QLatin1Char('&')).chopped(1));
        if (h.remembered && settings)
            field->setText(settings->value(QStringLiteral("report/") + h.key).toString());
        // Down the first column, then the next: the reading order Tab walks.
        const int row = index % 8;
        const int column = index / 8 * 2;
        form->addWidget(label, row, column);
        form->addWidget(field, row, column + 1);
        heading.emplace(h.key, field);
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!refreshing) refresh();
        });
        ++index;
    }
    layout->addLayout(form);

    // The day's defaults: every row takes them unless it says otherwise.
    auto* day = new QHBoxLayout();
    auto* classLabel = new QLabel(QStringLiteral("Class for the da&y:"), this);
    dayClassBox = new QComboBox(this);
    dayClassBox->setObjectName(QStringLiteral("dayClass"));
    dayClassBox->setEditable(true);
    dayClassBox->addItem(QString());
    for (const AccuracyClass& c : accuracyClasses())
        dayClassBox->addItem(QString::fromLatin1(c.name) + (c.ieee ? QStringLiteral(" (IEEE)")
                                                            : c.protection
                                                                ? QStringLiteral(" (protection)")
                                                                : QString()));
    dayClassBox->setAccessibleName(QStringLiteral("Class for the day"));
    classLabel->setBuddy(dayClassBox);
    const auto dayField = [&](const char* caption, const char* name) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setAccessibleName(label->text().chopped(1));
        field->setMaximumWidth(80);
        label->setBuddy(field);
        day->addWidget(label);
        day->addWidget(field);
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!refreshing) refresh();
        });
        return field;
    };
    day->addWidget(classLabel);
    day->addWidget(dayClassBox);
    daySecondary = dayField("Rated secondary (A):", "daySecondary");
    dayFactor = dayField("Rating factor (%):", "dayFactor");
    day->addStretch();
    connect(dayClassBox, &QComboBox::currentTextChanged, this, [this] {
        if (!refreshing) refresh();
    });
    layout->addLayout(day);

    auto* ctsLabel =
        new QLabel(QStringLiteral("CT &rows, one CT each (records as 1-12, 15):"), this);
    layout->addWidget(ctsLabel);
    cts = new QTableWidget(0, COLUMN_COUNT, this);
    cts->setObjectName(QStringLiteral("cts"));
    ctsLabel->setBuddy(cts);
    cts->setAccessibleName(QStringLiteral("CTs"));
    QStringList titles;
    for (const char* title : COLUMN_TITLES) titles << QString::fromUtf8(title);
    cts->setHorizontalHeaderLabels(titles);
    cts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A long verdict is elided, whole in its tooltip: the ratings stay in
    // sight.
    cts->horizontalHeader()->setSectionResizeMode(VERDICT, QHeaderView::Interactive);
    cts->setColumnWidth(VERDICT, 260);
    cts->setTextElideMode(Qt::ElideRight);
    cts->setWordWrap(false);
    cts->horizontalHeader()->setStretchLastSection(true);
    cts->setItemDelegate(new DayDefaultDelegate(cts, [this](int column) {
        const QString text = column == CLASS             ? dayClassName()
                             : column == RATED_SECONDARY ? daySecondary->text().trimmed()
                             : column == RATING_FACTOR   ? dayFactor->text().trimmed()
                                                         : QString();
        return text;
    }));
    cts->setTabKeyNavigation(false);
    // Enter edits the cell, as F2 does.
    connect(cts, &QTableWidget::activated, this, [this](const QModelIndex& at) {
        if (at.column() != VERDICT) cts->edit(at);
    });
    connect(cts, &QTableWidget::itemChanged, this, [this] {
        if (!refreshing) refresh();
    });
    layout->addWidget(cts, 1);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summary"));
    summaryLabel->setWordWrap(true);
    // CT ids come from files and the keyboard: shown as they are, never as
    // markup (an <img> of a FIFO would hang the window for good).
    summaryLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(summaryLabel);
    // Records no row holds, and one action to make them a CT.
    auto* unassigned = new QHBoxLayout();
    unassignedLabel = new QLabel(this);
    unassignedLabel->setObjectName(QStringLiteral("unassigned"));
    unassignedLabel->setTextFormat(Qt::PlainText);
    unassignedLabel->setWordWrap(true);
    unassignedButton = new QPushButton(QStringLiteral("Ma&ke them a CT"), this);
    unassignedButton->setObjectName(QStringLiteral("unassignedCt"));
    unassignedButton->setAutoDefault(false);
    connect(unassignedButton, &QPushButton::clicked, this, [this] {
        CtEntry entry;
        entry.records = rangesOf(unassignedNow);
        entry.id = "Records " + rangesText(entry.records);
        addRow(entry);
    });
    unassigned->addWidget(unassignedLabel, 1);
    unassigned->addWidget(unassignedButton);
    layout->addLayout(unassigned);
    QStringList filled;
    for (const HeadingKey& h : HEADING)
        if (h.remembered && !heading.at(h.key)->text().isEmpty())
            filled << QString::fromUtf8(h.label).remove(QLatin1Char('&')).chopped(1);
    if (!filled.isEmpty()) {
        auto* remembered = new QHBoxLayout();
        auto* said = new QLabel(QStringLiteral("Filled in from the last report: ") +
                                    filled.join(QStringLiteral(", ")) + QLatin1Char('.'),
                                this);
        said->setObjectName(QStringLiteral("remembered"));
        said->setTextFormat(Qt::PlainText);
        said->setWordWrap(true);
        auto* clear = new QPushButton(QStringLiteral("Clear t&hem"), this);
        clear->setObjectName(QStringLiteral("clearRemembered"));
        clear->setAutoDefault(false);
        connect(clear, &QPushButton::clicked, this, [this, said, clear] {
            for (const HeadingKey& h : HEADING)
                if (h.remembered) heading.at(h.key)->clear();
            said->setText(QStringLiteral("The fields from the last report were cleared."));
            clear->setEnabled(false);
        });
        remembered->addWidget(said, 1);
        remembered->addWidget(clear);
        layout->addLayout(remembered);
    }
    if (!settingsRefused.empty()) {
        auto* refused = new QLabel(qs(settingsRefused), this);
        refused->setObjectName(QStringLiteral("settingsRefused"));
        refused->setTextFormat(Qt::PlainText);
        refused->setWordWrap(true);
        layout->addWidget(refused);
    }

    auto* buttons = new QHBoxLayout();
    const auto button = [&](const char* caption, const char* name, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("&New CT", "addCt", [this] { addRow(CtEntry{}); });
    button("Remo&ve CT", "removeCt", [this] {
        if (cts->currentRow() >= 0) cts->removeRow(cts->currentRow());
        refresh();
    });
    button("Divid&e CT...", "splitCt", [this] {
        const int row = cts->currentRow();
        if (row < 0) return;
        bool ok = false;
        const int record = QInputDialog::getInt(this, QStringLiteral("Divide CT"),
                                                QStringLiteral("The second CT starts at record:"),
                                                1, 1, 4000, 1, &ok);
        if (ok && !splitRow(row, record))
            this->services.messages.show(
                "Record " + std::to_string(record) + " does not divide the row's records in two.",
                "Divide CT");
    });
    button("J&oin with next", "joinCt", [this] {
        if (cts->currentRow() >= 0) joinRows(cts->currentRow());
    });
    button("&Load job...", "loadJob", [this] { loadJob(); });
    button("Save &job...", "saveJob", [this] { saveJob(); });
    buttons->addStretch();
    previewButton = button("Previe&w...", "preview", [this] { preview(); });
    pdfButton = button("Save PD&F...", "savePdf", [this] { savePdf(); });
    button("Close", "close", [this] { reject(); });
    layout->addLayout(buttons);

    // The job the live test shares, where it was loaded, saved or took
    // readings; else the records divided by their set ratio.
    if (const LiveJob* shared = this->services.shared;
        shared != nullptr && !shared->job().cts.empty() &&
        (!shared->path().empty() || shared->anyTaken()))
        fillFrom(this->services.shared->job());
    else
        fillRows(divideBySetRatio(this->records));

    // Within the screen, whatever its size.
    resize(1000, 600);
    if (const QScreen* screen = parent ? parent->screen() : nullptr)
        resize(size().boundedTo(screen->availableGeometry().size() * 0.92));
}

QLineEdit* ReportDialog::headingField(const char* key) const {
    const auto found = heading.find(key);
    return found == heading.end() ? nullptr : found->second;
}

void ReportDialog::addRow(const CtEntry& entry) {
    cts->insertRow(cts->rowCount());
    putRow(cts->rowCount() - 1, entry);
    refresh();
}

void ReportDialog::fillRows(const std::vector<CtEntry>& entries) {
    // Made in one go and judged once: a job of thousands of CTs loads at once.
    cts->setRowCount(0);
    cts->setRowCount(static_cast<int>(entries.size()));
    for (std::size_t row = 0; row < entries.size(); ++row)
        putRow(static_cast<int>(row), entries[row]);
    refresh();
}

void ReportDialog::putRow(int row, const CtEntry& entry) {
    refreshing = true;
    const std::string values[] = {
        entry.id,
        rangesText(entry.records),
        entry.accuracyClass.value_or(""),
        "",
        entry.ratedPrimary ? std::to_string(*entry.ratedPrimary) : "",
        entry.ratedSecondaryTenths ? tenthsText(static_cast<unsigned>(*entry.ratedSecondaryTenths))
                                   : "",
        entry.ratingFactor ? std::to_string(*entry.ratingFactor) : "",
        entry.burden,
        entry.manufacturer,
        entry.type,
        entry.core,
        entry.serials[0],
        entry.serials[1],
        entry.serials[2],
        entry.phases,
        tapsText(entry.taps)};
    for (int c = 0; c < static_cast<int>(std::size(values)); ++c) {
        auto* item = new QTableWidgetItem(qs(values[c]));
        if (c == VERDICT) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // The readings taken live follow the row, whatever its id becomes.
        if (c == ID) item->setData(Qt::UserRole, qs(entry.id));
        cts->setItem(row, c, item);
    }
    refreshing = false;
}

QString ReportDialog::dayClassName() const {
    return dayClassBox->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
}

Job ReportDialog::job(std::map<int, std::string>* faults) const {
    Job job;
    for (const HeadingField& f : HEADING_FIELDS)
        job.heading.*f.field = heading.at(f.key)->text().trimmed().toStdString();
    if (const std::string name = dayClassName().toStdString(); !name.empty())
        job.day.accuracyClass = name;
    std::string dayFault;  // said as the job's own fault, by refresh
    job.day.ratedSecondaryTenths = numberOf(daySecondary->text().trimmed().toStdString(),
                                            RATED_SECONDARY_RULE, "the rated secondary", dayFault);
    job.day.ratingFactor = numberOf(dayFactor->text().trimmed().toStdString(), RATING_FACTOR_RULE,
                                    "the rating factor", dayFault);
    std::set<std::string> owners;
    for (int row = 0; row < cts->rowCount(); ++row) {
        const auto cell = [&](int column) { return cellText(cts, row, column); };
        std::string fault;
        CtEntry ct;
        ct.id = cell(ID);
        if (ct.id.empty()) fault = "give the CT an id";
        // Of rows split from one, the first keeps its readings taken.
        const std::string owner =
            cts->item(row, ID) ? cts->item(row, ID)->data(Qt::UserRole).toString().toStdString()
                               : std::string();
        if (services.shared != nullptr && !owner.empty() && owners.insert(owner).second)
            ct.taken = services.shared->takenOf(owner);
        // A CT tested only live has no records.
        if (!cell(RECORDS).empty() || ct.taken.empty())
            if (const auto ranges = parseRanges(cell(RECORDS), fault)) ct.records = *ranges;
        if (!cell(CLASS).empty()) {
            ct.accuracyClass = cell(CLASS);
            if (accuracyClass(cell(CLASS)) == nullptr && fault.empty())
                fault = classRefusal(cell(CLASS));
        } else if (!job.day.accuracyClass && fault.empty()) {
            fault = "give the class (0.5, 0.2S, 0.3 ...), or one for the day";
        }
        ct.ratedPrimary =
            numberOf(cell(RATED_PRIMARY), RATED_PRIMARY_RULE, "the rated primary", fault);
        ct.ratedSecondaryTenths =
            numberOf(cell(RATED_SECONDARY), RATED_SECONDARY_RULE, "the rated secondary", fault);
        ct.ratingFactor =
            numberOf(cell(RATING_FACTOR), RATING_FACTOR_RULE, "the rating factor", fault);
        ct.burden = cell(BURDEN);
        ct.manufacturer = cell(MANUFACTURER);
        ct.type = cell(TYPE);
        ct.core = cell(CORE);
        for (int p = 0; p < 3; ++p) ct.serials[p] = cell(SERIAL_R + p);
        std::string wrong;
        if (const auto phases = parsePhases(cell(PHASES), wrong))
            ct.phases = *phases;
        else if (fault.empty())
            fault = "phases tested: " + wrong;
        if (const auto taps = parseTaps(cell(TAPS), wrong))
            ct.taps = *taps;
        else if (fault.empty())
            fault = "other taps: " + wrong;
        if (!fault.empty() && faults != nullptr) faults->emplace(row, fault);
        job.cts.push_back(std::move(ct));
    }
    return job;
}

std::string ReportDialog::Judged::leftOut() const {
    std::string said;
    for (const auto& [row, fault] : faults)
        said += (said.empty() ? "CT rows left out: row " : "; row ") + std::to_string(row + 1) +
                ", " + fault;
    if (job && !job->unassigned.empty())
        said += (said.empty() ? "" : "; ") + unassignedText(job->unassigned);
    return said;
}

ReportDialog::Judged ReportDialog::judged() const {
    Judged result;
    const Job made = job(&result.faults);
    if (const auto day = made.day.accuracyClass; day && accuracyClass(*day) == nullptr) {
        result.jobFault = "the class for the day: " + classRefusal(*day);
        return result;
    }
    Job valid = made;
    valid.cts.clear();
    for (int row = 0; row < static_cast<int>(made.cts.size()); ++row)
        if (result.faults.count(row) == 0) {
            valid.cts.push_back(made.cts[static_cast<std::size_t>(row)]);
            result.rows.push_back(row);
        }
    // A fault only the records reveal (a record in two rows, a range past
    // the records) leaves its row out too; the others are judged again.
    while (!valid.cts.empty()) {
        JudgedJobMade judged = judgeJob(records, &valid, JobDefaults{});
        if (judged.job) {
            result.job = std::move(judged.job);
            break;
        }
        if (judged.fault.key.empty() || judged.fault.entry >= valid.cts.size()) {
            result.jobFault = judged.fault.text();
            break;
        }
        const std::size_t at = judged.fault.entry;
        result.faults.emplace(result.rows[at], judged.fault.message);
        valid.cts.erase(valid.cts.begin() + static_cast<std::ptrdiff_t>(at));
        result.rows.erase(result.rows.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return result;
}

std::optional<JudgedJob> ReportDialog::report() const {
    return judged().job;
}

void ReportDialog::refresh() {
    const Judged now = judged();
    std::map<int, std::size_t> judgedAt;  // table row -> CT judged
    for (std::size_t i = 0; i < now.rows.size(); ++i) judgedAt.emplace(now.rows[i], i);
    refreshing = true;
    QStringList said;
    for (int row = 0; row < cts->rowCount(); ++row) {
        QTableWidgetItem* verdict = cts->item(row, VERDICT);
        const auto fault = now.faults.find(row);
        const auto at = judgedAt.find(row);
        std::string text;
        // The words say the state; the colour, readable on the table's own
        // background in a light theme or a dark one, only helps the eye.
        QColor colour = palette().color(QPalette::Text);
        if (fault != now.faults.end()) {
            text = std::string(LEFT_OUT) + ": " + fault->second;
            colour = FAILING_HUE;
        } else if (now.job && at != judgedAt.end()) {
            const JudgedCt& ct = now.job->cts[at->second];
            text = std::string(ctVerdictName(ct.verdict)) + ": " + ctVerdictText(ct);
            colour = failing(ct.verdict)               ? FAILING_HUE
                     : ct.verdict == CtVerdict::Passes ? PASSING_HUE
                                                       : OPEN_HUE;
            if (said.size() < SUMMARY_MOST) {
                // The summary keeps one size: a few CTs, each id cut short.
                QString id = qs(ct.entry.id);
                if (id.size() > SUMMARY_ID_MOST) id = id.left(SUMMARY_ID_MOST - 1) + QChar(0x2026);
                said << id + QLatin1Char(' ') + QLatin1String(ctVerdictName(ct.verdict));
            }
        }
        verdict->setText(qs(text));
        // The whole of an elided verdict, for the eye and the screen reader.
        verdict->setToolTip(qs(text));
        verdict->setData(Qt::AccessibleTextRole, qs(text));
        verdict->setForeground(readableOn(colour, palette().color(QPalette::Base)));
    }
    refreshing = false;
    const bool ready = now.job.has_value();
    previewButton->setEnabled(ready);
    pdfButton->setEnabled(ready);
    const int judgedCount = static_cast<int>(now.rows.size());
    QString summary =
        ready ? QStringLiteral("Verdicts: ") + said.join(QStringLiteral("; ")) +
                    (judgedCount > SUMMARY_MOST
                         ? QStringLiteral("; and %1 more.").arg(judgedCount - SUMMARY_MOST)
                         : QStringLiteral("."))
        : !now.jobFault.empty() ? qs(now.jobFault)
        : cts->rowCount() == 0
            ? QStringLiteral("Add a CT: the report needs one at least.")
            : QStringLiteral("Mend the rows whose verdict says \"left out\" to make the report.");
    if (ready && !now.faults.empty())
        summary += QStringLiteral(" The report leaves out %1 (\"left out\" in its verdict).")
                       .arg(qs(countText(now.faults.size(), "row", "rows")));
    if (const std::string overdue = calibrationOverdue(job().heading); !overdue.empty())
        summary += QStringLiteral(" Warning: ") + qs(overdue) + QLatin1Char('.');
    if (summaryLabel->text() != summary) {
        summaryLabel->setText(summary);
        // A screen reader hears each new verdict.
        summaryLabel->setAccessibleName(summary);
    }
    unassignedNow = now.job ? now.job->unassigned : std::vector<int>{};
    QString unassigned = qs(unassignedText(unassignedNow)) + QLatin1Char('.');
    unassigned[0] = unassigned[0].toUpper();
    unassignedLabel->setText(unassignedNow.empty() ? QString() : unassigned);
    unassignedLabel->setVisible(!unassignedNow.empty());
    unassignedButton->setVisible(!unassignedNow.empty());
    cts->viewport()->update();  // the greyed defaults follow the day's
}

std::string ReportDialog::folder() const {
    const QString last = settingsRefused.empty()
                             ? QSettings().value(QStringLiteral("report/folder")).toString()
                             : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last.toStdString();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

void ReportDialog::remember(const std::string& path) {
    if (!settingsRefused.empty()) return;
    QSettings().setValue(QStringLiteral("report/folder"), QFileInfo(qs(path)).absolutePath());
    rememberHeading();
}

void ReportDialog::rememberHeading() const {
    if (!settingsRefused.empty()) return;
    QSettings settings;
    for (const HeadingKey& h : HEADING)
        if (h.remembered)
            settings.setValue(QStringLiteral("report/") + h.key, heading.at(h.key)->text());
}

void ReportDialog::fillFrom(const Job& job) {
    refreshing = true;  // judged once, with the rows
    for (const HeadingField& f : HEADING_FIELDS)
        heading.at(f.key)->setText(qs(job.heading.*f.field));
    const QString dayName = qs(job.day.accuracyClass.value_or(""));
    const int listed = dayClassBox->findText(dayName, Qt::MatchStartsWith);
    if (!dayName.isEmpty() && listed >= 0 &&
        dayClassBox->itemText(listed).section(QLatin1Char(' '), 0, 0) == dayName)
        dayClassBox->setCurrentIndex(listed);
    else
        dayClassBox->setEditText(dayName);
    daySecondary->setText(job.day.ratedSecondaryTenths
                              ? qs(decimalText(*job.day.ratedSecondaryTenths, 1))
                              : QString());
    dayFactor->setText(job.day.ratingFactor ? QString::number(*job.day.ratingFactor) : QString());
    refreshing = false;
    fillRows(job.cts);
}

bool ReportDialog::loadJobFrom(const std::string& path) {
    const JobRead parsed = LiveJob::readFile(path);
    if (!parsed.job) {
        services.messages.show("The job could not be loaded:\r\n" + path + "\r\n" + parsed.error +
                                   "\r\nThe report's fields are as they were.",
                               "Load job");
        return false;
    }
    if (services.shared != nullptr)
        if (const std::string refused = services.shared->open(*parsed.job, path);
            !refused.empty()) {
            services.messages.show(refused, "Load job");
            return false;
        }
    fillFrom(*parsed.job);
    remember(path);
    return true;
}

void ReportDialog::loadJob() {
    if (const auto path = services.dialogs.showOpen(folder() + "/job.json", JOB_FILTER))
        loadJobFrom(*path);
}

void ReportDialog::saveJob() {
    std::map<int, std::string> faults;
    const Job made = job(&faults);
    if (!faults.empty()) {
        services.messages.show(
            "Mend the rows whose verdict says \"left out\" before saving the job.", "Save job");
        return;
    }
    const auto path = services.dialogs.showSave(folder() + "/job.json", JOB_FILTER);
    if (!path) return;
    const FileOutcome saved = replaceFile(*path, writeJob(made));
    if (!saved.ok) {
        services.messages.show("The job could not be saved:\r\n" + *path + "\r\n" + saved.reason,
                               "Save job");
        return;
    }
    if (services.shared != nullptr) {
        services.shared->adopt(made, *path);
        services.shared->savedTo(*path);
    }
    remember(*path);
}

namespace {

// As the command line heads the same report: records no CT holds, and the
// rows left out, are said.
ReportHeading headingFor(const std::string& source, const std::string& leftOut) {
    std::string ignored;
    const auto epoch = sourceDateEpoch(ignored);
    return {reportTime(epoch),          source, "travenor " TRAVENOR_VERSION,
            letterPaper(paperLocale()), epoch,  leftOut};
}

}  // namespace

bool ReportDialog::savePdfTo(const std::string& path) {
    const Judged now = judged();
    if (!now.job) return false;
    const QByteArray bytes = pdfReport(*now.job, headingFor(services.source, now.leftOut()));
    const FileOutcome saved =
        replaceFile(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!saved.ok) {
        services.messages.show("The report could not be saved:\r\n" + path + "\r\n" + saved.reason +
                                   "\r\nThe report's fields are as they were.",
                               "Save PDF");
        return false;
    }
    remember(path);
    return true;
}

bool ReportDialog::splitRow(int row, int record) {
    if (row < 0 || row >= cts->rowCount()) return false;
    std::string fault;
    const auto ranges = parseRanges(cellText(cts, row, RECORDS), fault);
    if (!ranges) return false;
    RecordRanges before, after;
    for (const auto& [first, last] : *ranges) {
        if (last < record)
            before.emplace_back(first, last);
        else if (first >= record)
            after.emplace_back(first, last);
        else {
            before.emplace_back(first, record - 1);
            after.emplace_back(record, last);
        }
    }
    if (before.empty() || after.empty()) return false;
    refreshing = true;
    cts->insertRow(row + 1);
    for (int c = 0; c < COLUMN_COUNT; ++c)
        cts->setItem(row + 1, c,
                     cts->item(row, c) ? cts->item(row, c)->clone() : new QTableWidgetItem());
    const std::string id = cellText(cts, row, ID);
    cts->item(row, RECORDS)->setText(qs(rangesText(before)));
    cts->item(row + 1, RECORDS)->setText(qs(rangesText(after)));
    cts->item(row + 1, ID)->setText(qs(id + " (from record " + std::to_string(record) + ")"));
    refreshing = false;
    refresh();
    return true;
}

bool ReportDialog::joinRows(int row) {
    if (row < 0 || row + 1 >= cts->rowCount()) return false;
    std::string fault;
    const auto first = parseRanges(cellText(cts, row, RECORDS), fault);
    const auto second = parseRanges(cellText(cts, row + 1, RECORDS), fault);
    if (!first || !second) return false;
    std::vector<int> numbers;
    for (const auto* ranges : {&*first, &*second})
        for (const auto& [from, to] : *ranges)
            for (int n = from; n <= to; ++n) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    refreshing = true;
    cts->item(row, RECORDS)->setText(qs(rangesText(rangesOf(numbers))));
    cts->removeRow(row + 1);
    refreshing = false;
    refresh();
    return true;
}

bool ReportDialog::leaveOutAgreed() {
    const Judged now = judged();
    if (now.faults.empty() || leavingOutAsked) return true;
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Test report"),
        QStringLiteral("The report leaves out %1 whose verdict says \"left out\", and says so on "
                       "page 1. Make it of the others?")
            .arg(qs(countText(now.faults.size(), "row", "rows"))));
    leavingOutAsked = answer == QMessageBox::Yes;
    return leavingOutAsked;
}

void ReportDialog::savePdf() {
    if (!leaveOutAgreed()) return;
    if (const auto path = services.dialogs.showSave(folder() + "/report.pdf", PDF_FILTER))
        savePdfTo(*path);
}

void ReportDialog::preview() {
    if (!leaveOutAgreed()) return;
    const Judged now = judged();
    if (!now.job) return;
    const JudgedJob& report = *now.job;
    const ReportHeading h = headingFor(services.source, now.leftOut());
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Test report preview"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&](QPrinter* to) { paintReport(report, h, *to); });
    dialog.exec();
}

void ReportDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && cts != nullptr) refresh();
}

void ReportDialog::done(int result) {
    rememberHeading();
    if (services.shared != nullptr) services.shared->adopt(job(), services.shared->path());
    QDialog::done(result);
}

}  // namespace travenor
