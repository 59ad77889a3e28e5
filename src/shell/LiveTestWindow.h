#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "link/DecodedReply.h"
#include "report/Blocks.h"
#include "verdicts/LiveTest.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace travenor {

class FileDialogs;
class LiveJob;
class MessageBox;

// The live test of the CT in hand: every live reading judged as a record
// of the CT would be, the class's points each phase still lacks, the chart
// of the certificate with the live reading on it, and Take reading, which
// takes a steady reading into the job at once.
class LiveTestWindow : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        LiveJob& job;
        MessageBox& messages;
        FileDialogs& dialogs;
        std::function<RecordSet()> records;  // the records read, for the CT's ranges
        // Whether a reading may replace what fills its point already.
        std::function<bool(const std::string& question)> askReplace;
        std::function<std::string()> now;  // "2026-12-13T14:02:05"
    };
    explicit LiveTestWindow(Services services, QWidget* parent = nullptr);

    // The job changed outside (the report dialog): its CTs listed again.
    void jobChanged();
    // Load job...: a job file in place of the job, as the report dialog
    // loads it.
    bool loadJobFrom(const std::string& path);
    void showReading(const DecodedReply& reading);
    // The instrument stopped answering: no reading is live.
    void noReading();

    // The CT in hand by its place in the job; a new one made and taken.
    void chooseCt(int index);
    bool addCt(const CtEntry& entry);
    void nextCt();
    // A reading older than this is no live reading: the polls stopped (a
    // download runs) or the instrument's replies did.
    static constexpr qint64 STALE_MS = 3000;
    // Takes the live reading into the job, or says why not.
    void takeReading();
    void undo();

    // What the window says, for tests and screen readers.
    QString readingText() const;
    QString verdictText() const;
    QString messageText() const;
    QString cellText(Phase phase, int percent) const;
    const std::optional<JudgedCt>& judgedCt() const { return judged; }
    // Every newly filled point announced, oldest first.
    const std::vector<std::string>& announced() const { return announcements; }

  private:
    void refreshCt();
    void say(const QString& text);
    void newCtForm();

    Services services;
    std::optional<LiveCt> ct;
    int ctIndex = -1;
    std::optional<JudgedCt> judged;
    PointGrid grid;
    std::optional<Record> reading;
    QElapsedTimer readingAge;  // since the last reading came
    Steadiness steadiness;
    std::vector<std::string> announcements;

    QComboBox* ctBox = nullptr;
    QLabel* ctLabel = nullptr;
    QLabel* verdictLabel = nullptr;
    QLabel* readingLabel = nullptr;
    QLabel* warningLabel = nullptr;
    QTableWidget* pointTable = nullptr;
    QWidget* chart = nullptr;
    QLabel* messageLabel = nullptr;
    QPushButton* undoButton = nullptr;
    std::optional<LiveMark> mark;  // the live reading on the chart
    std::size_t chartPhase = 0;
    friend class LiveChart;
};

}  // namespace travenor
