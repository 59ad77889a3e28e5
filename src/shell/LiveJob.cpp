#include "shell/LiveJob.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <set>

#include "formats/JobFile.h"
#include "platform/SafeFile.h"

namespace travenor {

namespace {

void byNumber(std::vector<TakenReading>& taken) {
    std::sort(taken.begin(), taken.end(),
              [](const TakenReading& a, const TakenReading& b) { return a.number < b.number; });
}

}  // namespace

LiveJob::LiveJob(std::string dataFolder) : folder(std::move(dataFolder)) {}

const std::vector<TakenReading>& LiveJob::takenOf(const std::string& id) const {
    static const std::vector<TakenReading> none;
    for (const CtEntry& ct : job_.cts)
        if (ct.id == id) return ct.taken;
    return none;
}

bool LiveJob::anyTaken() const {
    return std::any_of(job_.cts.begin(), job_.cts.end(),
                       [](const CtEntry& ct) { return !ct.taken.empty(); });
}

void LiveJob::adopt(Job job, std::string path) {
    std::set<int> held;
    for (const CtEntry& ct : job.cts)
        for (const TakenReading& t : ct.taken) held.insert(t.number);
    // A reading taken that the new job lacks stays with the CT of its id,
    // or with a CT of its own of that id.
    for (const CtEntry& old : job_.cts) {
        std::vector<TakenReading> lacking;
        for (const TakenReading& t : old.taken)
            if (held.count(t.number) == 0) lacking.push_back(t);
        if (lacking.empty()) continue;
        const auto same = std::find_if(job.cts.begin(), job.cts.end(),
                                       [&old](const CtEntry& e) { return e.id == old.id; });
        if (same == job.cts.end()) {
            job.cts.push_back(old);
            job.cts.back().taken = std::move(lacking);
            continue;
        }
        same->taken.insert(same->taken.end(), lacking.begin(), lacking.end());
        byNumber(same->taken);
    }
    job_ = std::move(job);
    path_ = std::move(path);
}

JobRead LiveJob::readFile(const std::string& path) {
    std::string bytes;
    // Room for a day's readings taken live: some 12 000 at 330 bytes each.
    const FileOutcome read = readRegularFile(path, bytes, 4u << 20);
    return read.ok ? readJob(bytes) : JobRead{std::nullopt, read.reason};
}

std::string LiveJob::open(Job job, std::string path) {
    if (path_.empty() && anyTaken())
        return "The readings taken live are in a job not saved yet: save it with Save job... "
               "before loading another.";
    job_ = std::move(job);
    path_ = std::move(path);
    takes.clear();  // each was written to the job file it belongs to
    return {};
}

void LiveJob::savedTo(std::string path) {
    path_ = std::move(path);
    QFile::remove(QString::fromStdString(unsavedPath()));
}

std::size_t LiveJob::addCt(CtEntry entry) {
    job_.cts.push_back(std::move(entry));
    return job_.cts.size() - 1;
}

LiveJob::Taken LiveJob::take(std::size_t ct, std::string time, const Record& record,
                             const std::vector<int>& replacing) {
    int last = 0;
    for (const CtEntry& entry : job_.cts)
        for (const TakenReading& t : entry.taken) last = std::max(last, t.number);
    CtEntry& entry = job_.cts.at(ct);
    Take made{last + 1, {}};
    std::erase_if(entry.taken, [&](const TakenReading& t) {
        const bool goes = std::find(replacing.begin(), replacing.end(),
                                    takenRecordNumber(t.number)) != replacing.end();
        if (goes) made.replaced.push_back(t);
        return goes;
    });
    entry.taken.push_back({made.number, std::move(time), record});
    takes.push_back(std::move(made));
    return {last + 1, keep()};
}

FileOutcome LiveJob::undo() {
    if (takes.empty()) return {};
    Take last = std::move(takes.back());
    takes.pop_back();
    // Where the reading is now: its CT may have been renamed meanwhile.
    for (CtEntry& entry : job_.cts)
        if (std::erase_if(entry.taken,
                          [&](const TakenReading& t) { return t.number == last.number; }) > 0) {
            entry.taken.insert(entry.taken.end(), last.replaced.begin(), last.replaced.end());
            byNumber(entry.taken);
        }
    return keep();
}

std::string LiveJob::unsavedPath() const {
    return folder + "/" + UNSAVED_NAME;
}

FileOutcome LiveJob::keep() {
    if (path_.empty()) QDir().mkpath(QString::fromStdString(folder));
    return replaceFile(path_.empty() ? unsavedPath() : path_, writeJob(job_));
}

std::optional<Job> LiveJob::leftByLastRun() const {
    return readFile(unsavedPath()).job;
}

std::string LiveJob::setAsideLastRun() const {
    const QString aside = QString::fromStdString(folder) + QStringLiteral("/unsaved-job-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                          QStringLiteral(".json");
    QFile::rename(QString::fromStdString(unsavedPath()), aside);
    return aside.toStdString();
}

}  // namespace travenor
