// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <functional>

class BatchReader;

// Entries a thread claims at a time, one batch of the BatchReader; also the
// step of the progress reports.
constexpr std::size_t EntriesPerChunk = 32;

// Reads the entries [0, count) of a folder in chunks of EntriesPerChunk on
// several threads (threads: 0 for as many as a cold disk keeps busy) while
// the calling one reports them; it reads a chunk itself only when no other
// thread has taken it. Each thread reads a chunk through readChunk(begin,
// end, reader), reader being the thread's BatchReader or null (not batched,
// or no io_uring here). chunkRead(end) runs on the calling thread only, once
// per chunk, in the chunks' order, as soon as the chunk and every one before
// it are read: it may report progress to widgets. waiting() runs on the
// calling thread every few tens of milliseconds while it waits for a chunk
// (a slow disk), and after each chunk it reads itself. The first exception
// a chunk throws is thrown again once every thread has stopped.
void ReadInParallel(std::size_t count, int threads, bool batched,
                    const std::function<void(std::size_t begin, std::size_t end, BatchReader *reader)> &readChunk,
                    const std::function<void(std::size_t end)> &chunkRead, const std::function<void()> &waiting);
