#include "shell/LiveTestWindow.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "shell/Contrast.h"
#include "shell/LiveJob.h"
#include "text/FillText.h"
#include "text/RatioText.h"
#include "text/VerdictText.h"

namespace travenor {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QColor verdictHue(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return PASS_COLOUR;
        case Verdict::Fail:
        case Verdict::ConditionalFail:
            return FAIL_COLOUR;
        case Verdict::ConditionalPass:
            return INCOMPLETE_COLOUR;
        case Verdict::NotEvaluated:
            break;
    }
    return OTHER_COLOUR;
}

QColor cellHue(CellState state) {
    switch (state) {
        case CellState::Passes:
            return PASS_COLOUR;
        case CellState::Fails:
            return FAIL_COLOUR;
        case CellState::Conditional:
            return INCOMPLETE_COLOUR;
        case CellState::Missing:
            break;
    }
    return OTHER_COLOUR;
}

// The label's text in a verdict's hue, made readable on the window.
void tint(QLabel* label, const QColor& hue) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, readableOn(hue, colours.color(QPalette::Window)));
    label->setPalette(colours);
}

// The chart the certificate draws, on the window: the phase the live
// reading is of, its records, and the live reading ringed.
constexpr double CHART_WIDTH_MM = 210;  // the certificate's page
constexpr double CHART_HEIGHT_MM = 64;

}  // namespace

class LiveChart : public QWidget {
  public:
    explicit LiveChart(LiveTestWindow& window) : QWidget(&window), window(window) {
        setObjectName(QStringLiteral("liveChart"));
        setMinimumSize(480, static_cast<int>(480 * CHART_HEIGHT_MM / CHART_WIDTH_MM));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    int heightForWidth(int width) const override {
        return static_cast<int>(width * CHART_HEIGHT_MM / CHART_WIDTH_MM);
    }
    bool hasHeightForWidth() const override { return true; }

  protected:
    void resizeEvent(QResizeEvent*) override { setFixedHeight(heightForWidth(width())); }
    void paintEvent(QPaintEvent*) override {
        Page page(*this, CHART_WIDTH_MM);
        page.painter().fillRect(rect(), Qt::white);
        if (!window.judged) {
            page.font(9);
            page.text(MARGIN_LEFT, 20, 130, 8, "Choose the CT in hand to see its chart.");
            return;
        }
        const LiveMark* live = window.mark ? &*window.mark : nullptr;
        drawChart(page, window.judged->verdicts, window.chartPhase, live);
    }

  private:
    LiveTestWindow& window;
};

LiveTestWindow::LiveTestWindow(Services s, QWidget* parent)
    : QWidget(parent, Qt::Window), services(std::move(s)) {
    setObjectName(QStringLiteral("LiveTestWindow"));
    setWindowTitle(QStringLiteral("Live test"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* ctCaption = new QLabel(QStringLiteral("&CT in hand:"), this);
    ctBox = new QComboBox(this);
    ctBox->setObjectName(QStringLiteral("liveCt"));
    ctBox->setMinimumContentsLength(24);
    ctCaption->setBuddy(ctBox);
    auto* newCt = new QPushButton(QStringLiteral("&New CT..."), this);
    newCt->setObjectName(QStringLiteral("liveNewCt"));
    auto* load = new QPushButton(QStringLiteral("&Load job..."), this);
    load->setObjectName(QStringLiteral("liveLoadJob"));
    auto* next = new QPushButton(QStringLiteral("Ne&xt CT (F8)"), this);
    next->setObjectName(QStringLiteral("liveNextCt"));
    top->addWidget(ctCaption);
    top->addWidget(ctBox, 1);
    top->addWidget(newCt);
    top->addWidget(load);
    top->addWidget(next);
    layout->addLayout(top);
    connect(ctBox, &QComboBox::activated, this, [this](int index) { chooseCt(index); });
    connect(newCt, &QPushButton::clicked, this, [this] { newCtForm(); });
    connect(load, &QPushButton::clicked, this, [this] {
        const std::string documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
        if (const auto path =
                services.dialogs.showOpen(documents + "/job.json", LiveJob::JOB_FILTER))
            loadJobFrom(*path);
    });
    connect(next, &QPushButton::clicked, this, [this] { nextCt(); });
    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this, [this] { nextCt(); });

    const auto label = [this, layout](const char* name, bool large = false) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        if (large) {
            QFont f = l->font();
            f.setPointSizeF(f.pointSizeF() * 1.4);
            f.setBold(true);
            l->setFont(f);
        }
        layout->addWidget(l);
        return l;
    };
    ctLabel = label("liveCtRating");
    verdictLabel = label("liveVerdict");
    verdictLabel->setAccessibleName(QStringLiteral("Verdict so far"));
    readingLabel = label("liveReading", true);
    readingLabel->setAccessibleName(QStringLiteral("Live reading"));
    warningLabel = label("liveWarnings");
    tint(warningLabel, FAIL_COLOUR);

    pointTable = new QTableWidget(3, 0, this);
    pointTable->setObjectName(QStringLiteral("livePoints"));
    pointTable->setAccessibleName(QStringLiteral("Points by phase"));
    pointTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pointTable->setVerticalHeaderLabels(
        {QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T")});
    pointTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    pointTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three rows, all seen: their height set, not left to the style.
    const int row = fontMetrics().height() + 10;
    pointTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pointTable->verticalHeader()->setMinimumSectionSize(row);
    pointTable->verticalHeader()->setDefaultSectionSize(row);
    pointTable->horizontalHeader()->setFixedHeight(row);
    pointTable->setFixedHeight(4 * row + 2 * pointTable->frameWidth() + 2);
    layout->addWidget(pointTable);
    chart = new LiveChart(*this);
    layout->addWidget(chart);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* take = new QPushButton(QStringLiteral("&Take reading (F9)"), this);
    take->setObjectName(QStringLiteral("liveTake"));
    take->setDefault(true);
    undoButton = new QPushButton(QStringLiteral("&Undo"), this);
    undoButton->setObjectName(QStringLiteral("liveUndo"));
    undoButton->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("liveClose"));
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("liveMessage"));
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setWordWrap(true);
    buttons->addWidget(take);
    buttons->addWidget(undoButton);
    buttons->addWidget(messageLabel, 1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(take, &QPushButton::clicked, this, [this] { takeReading(); });
    connect(new QShortcut(Qt::Key_F9, this), &QShortcut::activated, this,
            [this] { takeReading(); });
    connect(undoButton, &QPushButton::clicked, this, [this] { undo(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    QWidget* order[] = {ctBox, newCt, load, next, pointTable, take, undoButton, close};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    noReading();
    jobChanged();
    resize(760, 640);
}

void LiveTestWindow::jobChanged() {
    const QString chosen = ctBox->currentText();
    ctBox->clear();
    for (const CtEntry& entry : services.job.job().cts) ctBox->addItem(qs(entry.id));
    const int again = ctBox->findText(chosen);
    chooseCt(again >= 0 ? again : (ctBox->count() > 0 ? 0 : -1));
}

bool LiveTestWindow::loadJobFrom(const std::string& path) {
    const JobRead parsed = LiveJob::readFile(path);
    const std::string refused =
        parsed.job ? services.job.open(*parsed.job, path)
                   : "The job could not be loaded:\r\n" + path + "\r\n" + parsed.error;
    if (!refused.empty()) {
        services.messages.show(refused, "Load job");
        return false;
    }
    jobChanged();
    return true;
}

void LiveTestWindow::chooseCt(int index) {
    ctIndex = index;
    ct.reset();
    ctBox->setCurrentIndex(index);
    const Job& job = services.job.job();
    if (index >= 0 && index < static_cast<int>(job.cts.size())) {
        std::string wrong;
        ct = liveCt(job.cts[static_cast<std::size_t>(index)], job.day, wrong);
        ctLabel->setText(ct ? QStringLiteral("Class %1, rated %2")
                                  .arg(qs(*ct->entry.accuracyClass),
                                       qs(ratioAmperesText(std::to_string(*ct->entry.ratedPrimary),
                                                           static_cast<std::uint8_t>(
                                                               *ct->entry.ratedSecondaryTenths))))
                            : qs("This CT cannot be judged: " + wrong +
                                 ". Give it in the report dialog's row."));
    } else {
        ctLabel->setText(QStringLiteral("No CT in hand: choose one of the job, or make one."));
    }
    grid = {};
    refreshCt();
}

void LiveTestWindow::refreshCt() {
    const Job& job = services.job.job();
    if (ct && ctIndex >= 0 && ctIndex < static_cast<int>(job.cts.size()))
        ct->entry.taken = job.cts[static_cast<std::size_t>(ctIndex)].taken;
    judged = ct ? judgeLiveCt(*ct, services.records(), job.heading) : std::nullopt;
    PointGrid now = judged ? pointGrid(*judged, ct->points.size()) : PointGrid{};
    for (const std::string& words :
         newlyFilled(grid, now, ct ? ct->points : std::vector<CheckPoint>{})) {
        announcements.push_back(words);
        say(qs(words));
    }
    grid = std::move(now);
    undoButton->setEnabled(services.job.canUndo());
    const QColor base = palette().color(QPalette::Base);
    pointTable->setColumnCount(ct ? static_cast<int>(ct->points.size()) : 0);
    for (int k = 0; ct && k < static_cast<int>(ct->points.size()); ++k) {
        pointTable->setHorizontalHeaderItem(
            k, new QTableWidgetItem(QStringLiteral("%1 %").arg(
                   ct->points[static_cast<std::size_t>(k)].percentOfRated)));
        for (const Phase p : PHASES) {
            const PointCell& cell = grid[indexOf(p)][static_cast<std::size_t>(k)];
            auto* item = new QTableWidgetItem(qs(travenor::cellText(cell)));
            item->setForeground(readableOn(cellHue(cell.state), base));
            if (cell.number != 0) item->setToolTip(qs("record " + recordNumberText(cell.number)));
            pointTable->setItem(static_cast<int>(indexOf(p)), k, item);
        }
    }
    if (judged) {
        verdictLabel->setText(qs(std::string("Verdict so far: ") + ctVerdictName(judged->verdict) +
                                 " (" + ctVerdictText(*judged) + ")."));
        tint(verdictLabel, verdictColour(judged->verdict));
    } else {
        verdictLabel->setText(QString());
    }
    chart->update();
}

void LiveTestWindow::showReading(const DecodedReply& decoded) {
    const Record record = decoded.record();
    reading = record;
    readingAge.start();
    steadiness.add(record);
    QStringList warnings;
    if (decoded.highVoltageBatteryLow) warnings << QStringLiteral("High-voltage unit battery low.");
    if (decoded.lowVoltageBatteryLow) warnings << QStringLiteral("Low-voltage unit battery low.");
    std::optional<LiveMark> now;
    QString words = QStringLiteral("Choose the CT in hand to judge the reading.");
    QColor hue = palette().color(QPalette::WindowText);  // no verdict yet
    if (ct) {
        const LiveJudgement live = judgeLive(record, *ct);
        words = qs(live.words);
        for (const std::string& w : live.warnings) warnings.prepend(qs(w) + QLatin1Char('.'));
        hue = verdictHue(live.judgement.verdict);
        if (live.phase && live.judgement.percentOfRated)
            now = LiveMark{static_cast<double>(*live.judgement.percentOfRated) / 10000.0,
                           live.judgement.errorTenths, live.judgement.verdict};
        if (live.phase && indexOf(*live.phase) != chartPhase) {
            chartPhase = indexOf(*live.phase);
            chart->update();  // another phase's chart
        }
    }
    readingLabel->setText(words);
    tint(readingLabel, hue);
    warningLabel->setText(warnings.join(QLatin1Char(' ')));
    // The chart is painted again only when its mark moved.
    const bool moved = now.has_value() != mark.has_value() ||
                       (now && (now->percentOfRated != mark->percentOfRated ||
                                now->errorTenths != mark->errorTenths));
    mark = now;
    if (moved) chart->update();
}

void LiveTestWindow::noReading() {
    reading.reset();
    steadiness.clear();
    mark.reset();
    readingLabel->setText(QStringLiteral("No live reading: the instrument does not answer."));
    warningLabel->clear();
    chart->update();
}

bool LiveTestWindow::addCt(const CtEntry& entry) {
    for (const CtEntry& e : services.job.job().cts)
        if (e.id == entry.id) {
            say(qs("A CT \"" + entry.id + "\" is in the job already."));
            return false;
        }
    const std::size_t at = services.job.addCt(entry);
    jobChanged();
    chooseCt(static_cast<int>(at));
    return true;
}

void LiveTestWindow::nextCt() {
    if (ctBox->count() > 0) chooseCt((ctIndex + 1) % ctBox->count());
}

void LiveTestWindow::takeReading() {
    if (!ct) return say(QStringLiteral("Not taken: choose the CT in hand first."));
    if (!reading || readingAge.elapsed() > STALE_MS)
        return say(QStringLiteral("Not taken: there is no live reading."));
    if (!steadiness.steady()) return say(QStringLiteral("Not taken: not steady yet."));
    const LiveJudgement live = judgeLive(*reading, *ct);
    const Judgement& j = live.judgement;
    if (j.verdict == Verdict::NotEvaluated)
        return say(qs("Not taken: " + notEvaluatedText(j.reason) + "."));
    std::vector<int> replacing;
    if (j.point) {
        const std::size_t p = indexOf(*live.phase);
        const PointCell& filled = grid[p][*j.point];
        const std::string point = std::string("Phase ") + phaseLetter(*live.phase) + ", " +
                                  std::to_string(ct->points[*j.point].percentOfRated) + " %";
        if (filled.state != CellState::Missing) {
            if (!services.askReplace(
                    point + " is filled already by record " + recordNumberText(filled.number) +
                    " (" + travenor::cellText(filled) + "). Replace it with this reading?"))
                return say(QStringLiteral("Not taken: the point keeps what it has."));
            for (const JudgedRecord& row : judged->verdicts.rows)
                if (row.number < 0 && row.record.phase() == live.phase &&
                    row.judgement.point == j.point)
                    replacing.push_back(row.number);
        }
    }
    const LiveJob::Taken taken =
        services.job.take(static_cast<std::size_t>(ctIndex), services.now(), *reading, replacing);
    refreshCt();  // the point it fills is announced first
    say(qs("Taken as " + recordNumberText(takenRecordNumber(taken.number)) + ": " + live.words +
           "."));
    if (!taken.written.ok)
        services.messages.show("The reading was taken, but the job could not be written:\r\n" +
                                   taken.written.reason +
                                   "\r\nIt is kept while the program runs; save the job from "
                                   "the report dialog.",
                               "Live test");
}

void LiveTestWindow::undo() {
    if (!services.job.canUndo()) return;
    const FileOutcome written = services.job.undo();
    say(QStringLiteral("The last reading taken was taken back."));
    if (!written.ok)
        services.messages.show("The job could not be written:\r\n" + written.reason, "Live test");
    refreshCt();
}

void LiveTestWindow::say(const QString& text) {
    messageLabel->setText(text);
    messageLabel->setAccessibleName(text);
    QAccessibleEvent event(messageLabel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void LiveTestWindow::newCtForm() {
    QDialog form(this);
    form.setWindowTitle(QStringLiteral("New CT"));
    auto* fields = new QFormLayout(&form);
    auto* id = new QLineEdit(&form);
    auto* accuracy = new QComboBox(&form);
    for (const AccuracyClass& c : accuracyClasses()) accuracy->addItem(QString::fromLatin1(c.name));
    auto* primary = new QLineEdit(&form);
    auto* secondary = new QLineEdit(QStringLiteral("5"), &form);
    // Every phase the CT set has must be tested before it can pass.
    auto* phases = new QLineEdit(QStringLiteral("RST"), &form);
    QLineEdit* serials[3];
    fields->addRow(QStringLiteral("&Id:"), id);
    fields->addRow(QStringLiteral("&Class:"), accuracy);
    fields->addRow(QStringLiteral("Rated &primary (A):"), primary);
    fields->addRow(QStringLiteral("Rated &secondary (A):"), secondary);
    fields->addRow(QStringLiteral("P&hases tested:"), phases);
    for (int p = 0; p < 3; ++p) {
        serials[p] = new QLineEdit(&form);
        fields->addRow(QStringLiteral("Serial, phase %1:").arg(QLatin1String(PHASE_NAMES[p])),
                       serials[p]);
    }
    auto* fault = new QLabel(&form);
    fields->addRow(fault);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    fields->addRow(box);
    connect(box, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, &form, [&] {
        CtEntry entry;
        entry.id = id->text().trimmed().toStdString();
        entry.accuracyClass = accuracy->currentText().toStdString();
        bool ok1 = false, ok2 = false;
        const auto a = numberByRule(primary->text().toDouble(&ok1), RATED_PRIMARY_RULE);
        const auto b = numberByRule(secondary->text().toDouble(&ok2), RATED_SECONDARY_RULE);
        std::string wrong;
        const auto tested = parsePhases(phases->text().trimmed().toStdString(), wrong);
        if (entry.id.empty() || !ok1 || !ok2 || !a || !b || *b == 0 || !tested || tested->empty()) {
            fault->setText(
                QStringLiteral("Give an id, a rated primary of 1 to 16383 A, a "
                               "rated secondary of 0.1 to 25 A and the phases "
                               "tested (RST, R ...)."));
            return;
        }
        entry.phases = *tested;
        entry.ratedPrimary = a;
        entry.ratedSecondaryTenths = b;
        for (int p = 0; p < 3; ++p) entry.serials[p] = serials[p]->text().trimmed().toStdString();
        if (addCt(entry)) form.accept();
    });
    form.exec();
}

QString LiveTestWindow::readingText() const {
    return readingLabel->text();
}
QString LiveTestWindow::verdictText() const {
    return verdictLabel->text();
}
QString LiveTestWindow::messageText() const {
    return messageLabel->text();
}
QString LiveTestWindow::cellText(Phase phase, int percent) const {
    for (int k = 0; k < pointTable->columnCount(); ++k)
        if (pointTable->horizontalHeaderItem(k)->text() == QStringLiteral("%1 %").arg(percent))
            return pointTable->item(static_cast<int>(indexOf(phase)), k)->text();
    return {};
}

}  // namespace travenor
