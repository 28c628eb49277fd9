// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/reading/parallelreading.h"

#include "core/reading/batchreader.h"
#include "core/reading/threads.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

static_assert(EntriesPerChunk == BatchReader::Batch);

namespace {

// A cold disk answers many reads at once: keep this many in flight. A
// thread with a BatchReader has a whole chunk in flight by itself.
constexpr int ReadThreads = 16;
constexpr int BatchedReadThreads = 8;
// How long the reporting thread waits for a chunk before it gives a sign of
// life.
constexpr std::chrono::milliseconds WaitStep{20};

// Which chunks are read, for the thread that reports them in order.
class ChunkBoard
{
public:
    explicit ChunkBoard(std::size_t chunks)
        : m_done(chunks, 0)
    { }

    void markDone(std::size_t chunk)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done[chunk] = 1;
        }
        m_changed.notify_all();
    }

    bool isDone(std::size_t chunk)
    {
        const std::lock_guard lock(m_mutex);
        return m_done[chunk] != 0;
    }

    // Whether the chunk was read within the time.
    bool waitFor(std::size_t chunk, std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, time, [&] { return m_done[chunk] != 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char> m_done;
};

} // namespace

void ReadInParallel(std::size_t count, int threads, bool batched,
                    const std::function<void(std::size_t begin, std::size_t end, BatchReader *reader)> &readChunk,
                    const std::function<void(std::size_t end)> &chunkRead, const std::function<void()> &waiting)
{
    // A thread that cannot have a reader reads one file after the other.
    auto makeReader = [&] { return batched ? BatchReader::create() : nullptr; };
    const std::unique_ptr<BatchReader> callerReader = makeReader();
    if (threads <= 0)
        threads = callerReader ? BatchedReadThreads : ReadThreads;

    const std::size_t chunks = (count + EntriesPerChunk - 1) / EntriesPerChunk;
    ChunkBoard board(chunks);
    std::atomic<std::size_t> nextChunk{0};
    auto claim = [&] { return nextChunk.fetch_add(1, std::memory_order_relaxed); };
    auto chunkEnd = [&](std::size_t chunk) { return std::min(count, (chunk + 1) * EntriesPerChunk); };
    auto read = [&](std::size_t chunk, BatchReader *reader) {
        // Done even when the read throws, or the reporting thread would wait
        // for it forever; RunOnThreads throws the exception again.
        const auto markDone = qScopeGuard([&] { board.markDone(chunk); });
        readChunk(chunk * EntriesPerChunk, chunkEnd(chunk), reader);
    };

    // The calling thread reports: one more thread than the readers.
    RunOnThreads(int(std::min(std::size_t(threads), chunks)) + 1, [&](int worker) {
        if (worker != 0) {
            const std::unique_ptr<BatchReader> reader = makeReader();
            for (std::size_t chunk; (chunk = claim()) < chunks;)
                read(chunk, reader.get());
            return;
        }
        // This thread reports each chunk in order. It reads only a chunk it
        // awaits that no thread has taken (none free, or none could be
        // started): one of its own would hold the reports, and a window's
        // paints, for as long as the disk takes to answer.
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            while (!board.isDone(chunk)) {
                if (nextChunk.load(std::memory_order_relaxed) <= chunk) {
                    if (const std::size_t own = claim(); own < chunks)
                        read(own, callerReader.get());
                    waiting();
                } else if (!board.waitFor(chunk, WaitStep)) {
                    waiting();
                }
            }
            chunkRead(chunkEnd(chunk));
        }
    });
}
