// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/reading/threads.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Workers share one wrapper that catches whatever they throw, since an exception leaving a
// std::thread ends the process; the first one caught waits in failure until all have been joined.
void RunOnThreads(int threads, const std::function<void(int worker)> &work)
{
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto guarded = [&](int worker) {
        try {
            work(worker);
        } catch (...) {
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };

    std::vector<std::thread> started;
    // With 4 threads this makes room for 3, so emplace_back never has to reallocate while threads
    // are running.
    started.reserve(threads > 1 ? std::size_t(threads - 1) : 0);
    for (int worker = 1; worker < threads; ++worker) {
        try {
            started.emplace_back(guarded, worker);
        } catch (const std::system_error &) {
            // Later worker numbers are not tried; those already started carry on.
            break;
        }
    }
    guarded(0);
    for (std::thread &thread : started)
        thread.join();
    // The joins are over, so no worker can still write failure and no lock is needed.
    if (failure)
        std::rethrow_exception(failure);
}

int ProcessorThreads()
{
    // Asking reads a file of /sys each time: ask once.
    static const int count = std::max(1, int(std::thread::hardware_concurrency()));
    return count;
}
