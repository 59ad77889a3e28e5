#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/Record.h"
#include "verdicts/CtVerdicts.h"
#include "verdicts/Job.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace travenor {

class FileDialogs;
class LiveJob;
class MessageBox;

// The test report from the window: the job's heading, a row per CT (filled
// at first by the division of the records by set ratio), and the verdicts
// of each CT as the user edits. Preview and Save PDF make the report the
// command line makes of the same records and job; Load and Save job read
// and write the same job file.
class ReportDialog : public QDialog {
    Q_OBJECT
  public:
    struct Services {
        FileDialogs& dialogs;
        MessageBox& messages;
        std::string source;  // where the records came from, for the heading
        // The job shared with the live test, and its readings taken; none
        // where the dialog stands alone.
        LiveJob* shared = nullptr;
    };
    // The columns of the CT table: the job file's keys, the verdict beside
    // the class so that a fault is seen where the row is edited.
    enum Column {
        ID,
        RECORDS,
        CLASS,
        VERDICT,
        RATED_PRIMARY,
        RATED_SECONDARY,
        RATING_FACTOR,
        BURDEN,
        MANUFACTURER,
        TYPE,
        CORE,
        SERIAL_R,
        PHASES = SERIAL_R + 3,
        TAPS,
        COLUMN_COUNT
    };

    ReportDialog(RecordSet records, Services services, QWidget* parent = nullptr);

    // The job the fields hold, with the first fault of each row by row.
    Job job(std::map<int, std::string>* faults = nullptr) const;
    // The job judged row by row: a faulty row is left out and blocks only
    // itself.
    struct Judged {
        std::optional<JudgedJob> job;       // of the rows without fault
        std::vector<int> rows;              // the table row of each CT judged
        std::map<int, std::string> faults;  // by table row
        std::string jobFault;               // a fault of the job as a whole
        // What page 1 says was left out: faulty rows, records no row holds.
        std::string leftOut() const;
    };
    Judged judged() const;
    // The report of the rows without fault, or nothing when none is.
    std::optional<JudgedJob> report() const;

    QLineEdit* headingField(const char* key) const;
    QComboBox* dayClass() const { return dayClassBox; }
    QTableWidget* table() const { return cts; }
    QLabel* summary() const { return summaryLabel; }

    void addRow(const CtEntry& entry);
    // A division to correct: the row's records split before `record` into
    // two CTs of the same ratings; a row joined with the next, its records
    // and its fields kept. False where that cannot be done.
    bool splitRow(int row, int record);
    bool joinRows(int row);
    // The file dialogs' routes, and what they do with the path chosen.
    void loadJob();
    void saveJob();
    void savePdf();
    void preview();
    bool loadJobFrom(const std::string& path);
    bool savePdfTo(const std::string& path);

  protected:
    void done(int result) override;
    // A theme changed meanwhile: the verdicts' colours follow its background.
    void changeEvent(QEvent* event) override;

  private:
    void refresh();
    // The class chosen for the day, without its kind: "0.3", not "0.3 (IEEE)".
    QString dayClassName() const;
    void fillFrom(const Job& job);
    void fillRows(const std::vector<CtEntry>& entries);
    void putRow(int row, const CtEntry& entry);
    std::string folder() const;
    void remember(const std::string& path);
    void rememberHeading() const;

    RecordSet records;
    Services services;
    std::map<std::string, QLineEdit*> heading;
    QTableWidget* cts = nullptr;
    QLabel* summaryLabel = nullptr;
    QComboBox* dayClassBox = nullptr;
    QLineEdit* daySecondary = nullptr;
    QLineEdit* dayFactor = nullptr;
    QLabel* unassignedLabel = nullptr;
    QPushButton* unassignedButton = nullptr;
    std::vector<int> unassignedNow;
    // Why the remembered fields are neither read nor kept; empty when they are.
    std::string settingsRefused;
    QPushButton* previewButton = nullptr;
    QPushButton* pdfButton = nullptr;
    bool refreshing = false;
    bool leavingOutAsked = false;  // whether the user agreed to leave faulty rows out
    // Asks once before a report leaves faulty rows out; false: not now.
    bool leaveOutAgreed();
};

}  // namespace travenor
