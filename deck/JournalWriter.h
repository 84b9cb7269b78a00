#pragma once

#include "deck/AppendFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Writes the edit journal without holding up the window: each record goes
// to the file as it comes (so a killed process loses none), and a thread of
// its own makes the file durable a short while after the last record (so a
// power cut loses at most that while), a sync for many records at once.
class JournalWriter
{
public:
    // `syncDelay`: how long the thread gathers records before a sync; well
    // under a second.
    explicit JournalWriter(std::chrono::milliseconds syncDelay = std::chrono::milliseconds(200));
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // A new journal at `path` that starts with `header`; an open one is
    // removed first. False when the file cannot be made.
    bool start(const std::string &path, std::string_view header);
    // Appends a record; does nothing without a started journal.
    void append(std::string_view record);
    // Closes and removes the journal: its changes are saved or let go.
    void discard();
    // Closes the journal and keeps it for the next start.
    void keep();
    bool active() const { return m_file.isOpen(); }
    const std::string &path() const { return m_path; }
    // Whether a write or a sync failed since the journal started: its
    // changes are no longer all on disk.
    bool failed() const { return m_failed; }
    // Waits until every record appended so far is synced.
    void waitUntilSynced();

private:
    void run();
    // Ends the sync thread; with `syncFirst`, once the records written so
    // far are durable.
    void stopSyncing(bool syncFirst);
    bool syncThreadHere() const;

    std::chrono::milliseconds m_syncDelay;
    AppendFile m_file;
    std::string m_path;
    std::atomic<bool> m_failed = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_synced;
    std::uint64_t m_written = 0; // records written, counted from the start
    std::uint64_t m_durable = 0; // of them, synced
    bool m_stop = false;
    bool m_syncBeforeStop = true;
    std::unique_ptr<std::thread> m_thread;
    // The process that started the thread: a process forked from it has a
    // copy of the writer but no such thread.
    std::int64_t m_threadProcess = 0;
};
