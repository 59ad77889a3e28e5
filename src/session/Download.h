#pragma once

#include <cstdint>

#include "link/RecordSink.h"

namespace travenor {

class RecordStore;
class SerialLink;

// Why a download ended before it had every record the instrument reported.
enum class DownloadStop {
    None,
    NoAnswer,       // the instrument did not answer the re-sent request
    NoMoreRecords,  // the instrument said it had sent its last record
    StoreFull,      // the store's 4000 slots are filled
    LinkLost,       // the instrument fell silent
    NoInstrument,   // no instrument had answered at all
};

// The reason in words, for a sentence: "the instrument did not answer".
const char* downloadStopText(DownloadStop stop);

// How the last download ended, for whoever must act on it.
struct DownloadOutcome {
    enum class End {
        None,          // no download has ended yet (or one runs)
        Complete,      // every record the instrument reported was read
        StoppedShort,  // fewer records than reported, or none reported
        NoRecords,     // the instrument reported a count of 0
    };
    End end = End::None;
    std::int32_t read = 0;
    std::int32_t reported = 0;               // 0 when the count never came
    DownloadStop stop = DownloadStop::None;  // why it stopped short

    bool countKnown() const { return end != End::StoppedShort || reported > 0; }
};

// How far a download has come.
struct DownloadProgress {
    bool running = false;
    int percent = 0;
};

// What a download tells whoever shows it, in the order it happens.
class DownloadListener {
  public:
    virtual ~DownloadListener() = default;
    // A download begins; the store is emptied for it.
    virtual void downloadStarted() = 0;
    // The instrument holds no records (the download ends on its ticks).
    virtual void noRecordsReported() = 0;
    // How far the download has come: whether a count is being read
    // against, and the share of the reported records asked for (0 to 100;
    // kept after the download ends).
    virtual void downloadProgressed(const DownloadProgress& progress) = 0;
    // The records read so far are worth showing: the first 64 have come, or
    // the download is over.
    virtual void recordsToShow() = 0;
    // The download has ended, however it ended.
    virtual void downloadEnded(const DownloadOutcome& outcome) = 0;
};

// Reads the instrument's records one request at a time into the store.
class Download : public RecordSink {
  public:
    static constexpr std::int16_t TABLE_SHOWN_AT = 64;
    static constexpr std::int16_t TOLERATED_WAIT_TICKS = 3;
    static constexpr std::int16_t TOLERATED_RESENDS = 2;

    Download(SerialLink& link, RecordStore& store, DownloadListener& listener);

    // The Read command.
    void startDownload();
    void acceptRecordCount(std::int32_t count) override;
    void acceptRecord(std::int32_t number, const Record& record) override;
    void endOfRecords() override;
    // Timer4, every 50 ms while downloading: re-sends and gives up.
    void downloadTick();
    // The link is down: a running download ends, and what was read is shown.
    // `instrumentWasThere` tells a lost link from one there never was.
    void linkLost(bool instrumentWasThere = true);

    // Back to no download and no count, as at start-up.
    void reset();

    bool isDownloading() const { return downloading; }
    // The count the instrument reported; 0 before any.
    std::int32_t recordCount() const { return reported; }
    // The record number asked for next.
    std::int16_t recordIndex() const { return next; }
    std::int16_t resendCount() const { return resends; }

    // Records of the reported count read so far.
    std::int32_t recordsRead() const;
    // Whether the instrument has told this download how many records it holds.
    bool countKnown() const { return countAccepted; }
    // How the last download ended. A reply that comes late after the end is
    // still stored (the request chain goes on), so recordsRead() may by now
    // count more than the outcome's `read`.
    const DownloadOutcome& outcome() const { return ended; }

  private:
    // Keeps how a running download ended, and says it has.
    void finish(DownloadStop stop);

    SerialLink& link;
    RecordStore& store;
    DownloadListener& listener;
    bool downloading = false;
    bool countAccepted = false;
    std::int32_t reported = 0;
    std::int16_t next = 0;
    std::int16_t waitTicks = 0;
    std::int16_t resends = 0;
    DownloadProgress progress;
    DownloadOutcome ended;
};

}  // namespace travenor
