#include "deck/JournalWriter.h"

#include "deck/ProcessIdentity.h"

#include <cstdio>

JournalWriter::JournalWriter(std::chrono::milliseconds syncDelay) : m_syncDelay(syncDelay) {}

JournalWriter::~JournalWriter()
{
    keep();
}

bool JournalWriter::start(const std::string &path, std::string_view header)
{
    discard();
    m_failed = false;
    if (!m_file.create(path))
        return false;
    m_path = path;
    m_written = m_durable = 0;
    m_stop = false;
    m_syncBeforeStop = true;
    m_thread = std::make_unique<std::thread>([this] { run(); });
    m_threadProcess = currentProcessId();
    append(header);
    return !m_failed;
}

void JournalWriter::append(std::string_view record)
{
    if (!m_file.isOpen())
        return;
    if (!m_file.append(record))
        m_failed = true;
    bool idle = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // With records still to sync, the thread is gathering them or
        // syncing, and comes back for this one by itself.
        idle = m_durable == m_written;
        ++m_written;
    }
    // A wake-up is a system call here and a run of the thread for nothing
    // while it gathers records: it is woken only from its wait for a first
    // one.
    if (idle)
        m_wake.notify_one();
}

void JournalWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_durable < m_written; });
        if (m_stop && (m_durable == m_written || !m_syncBeforeStop))
            return;
        // More records usually follow the first one at once: one sync for all.
        if (!m_stop)
            m_wake.wait_for(lock, m_syncDelay, [this] { return m_stop; });
        if (m_stop && !m_syncBeforeStop)
            return;
        const std::uint64_t upTo = m_written;
        lock.unlock();
        const bool synced = m_file.sync();
        lock.lock();
        if (!synced)
            m_failed = true;
        m_durable = upTo;
        m_synced.notify_all();
    }
}

bool JournalWriter::syncThreadHere() const
{
    return m_thread && m_threadProcess == currentProcessId();
}

void JournalWriter::waitUntilSynced()
{
    if (!syncThreadHere()) {
        if (m_file.isOpen() && !m_file.sync())
            m_failed = true;
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_synced.wait(lock, [this] { return m_durable >= m_written; });
}

void JournalWriter::stopSyncing(bool syncFirst)
{
    if (!m_thread)
        return;
    if (m_threadProcess != currentProcessId()) {
        // A forked copy: the thread runs in the process it was started in,
        // and its handle here can be neither joined nor detached.
        (void)m_thread.release();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_syncBeforeStop = syncFirst;
    }
    m_wake.notify_one();
    m_thread->join();
    m_thread.reset();
}

void JournalWriter::keep()
{
    stopSyncing(true);
    m_file.close();
}

void JournalWriter::discard()
{
    const bool hadJournal = m_file.isOpen();
    // A journal about to be removed is not made durable first: that sync
    // would hold up the Undo or the Save that let its changes go.
    stopSyncing(false);
    m_file.close();
    if (hadJournal)
        std::remove(m_path.c_str());
    m_path.clear();
}
