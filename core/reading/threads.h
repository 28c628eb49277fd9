// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// Runs work(0) on the calling thread and work(1) … work(threads - 1) on
// threads of their own, and returns once every one has returned. A thread
// the system refuses is simply missing, so work must share out what is to
// be done by claiming pieces of it (the caller's call included). The first
// exception thrown by any of them is thrown again here.
void RunOnThreads(int threads, const std::function<void(int worker)> &work);

// Threads worth running for processor work.
int ProcessorThreads();
