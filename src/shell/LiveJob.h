#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formats/JobFile.h"
#include "platform/FileSystem.h"
#include "verdicts/Job.h"

namespace travenor {

// The day's job as the report dialog and the live test share it, and the
// readings taken live into it. Each take and undo writes the whole job at
// once: into its job file, or while it has none into the user's data
// folder, where the next start finds it.
class LiveJob {
  public:
    static constexpr const char* UNSAVED_NAME = "unsaved-job.json";
    static constexpr const char* JOB_FILTER = "Job Files (*.json)|*.json|All Files (*.*)|*.*";

    explicit LiveJob(std::string dataFolder);

    const Job& job() const { return job_; }
    // The job file the job was loaded from or saved to; empty before.
    const std::string& path() const { return path_; }

    // The report dialog's job: its CTs replace these, and a reading taken
    // that it lacks stays, with the CT of its id or as a CT of its own:
    // no row edited, removed or renamed loses one.
    void adopt(Job job, std::string path);
    // A job file read whole and checked: the job, or why not.
    static JobRead readFile(const std::string& path);
    // A job file loaded in place of this job; refused, in words, while
    // readings taken are in no file yet (they would mix into the other).
    std::string open(Job job, std::string path);
    // The job was saved to `path`: it is kept there from now on.
    void savedTo(std::string path);
    const std::vector<TakenReading>& takenOf(const std::string& id) const;
    bool anyTaken() const;

    std::size_t addCt(CtEntry entry);
    // The reading taken into CT `ct`, numbered next in the job's series;
    // the taken readings `replacing` names leave the CT. Written at once.
    struct Taken {
        int number = 0;
        FileOutcome written;
    };
    Taken take(std::size_t ct, std::string time, const Record& record,
               const std::vector<int>& replacing = {});
    // The last take back, and what it replaced with it; written at once.
    bool canUndo() const { return !takes.empty(); }
    FileOutcome undo();

    // A job the last run took readings into and never saved: where it is,
    // and the job; nothing when there is none or it cannot be read.
    std::optional<Job> leftByLastRun() const;
    std::string unsavedPath() const;
    // The job left by the last run, set aside under a name of its own so
    // that this run's takes do not overwrite it; where it went.
    std::string setAsideLastRun() const;

  private:
    FileOutcome keep();

    std::string folder;
    Job job_;
    std::string path_;
    struct Take {
        int number;
        std::vector<TakenReading> replaced;
    };
    std::vector<Take> takes;
};

}  // namespace travenor
