// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tunabel-cli's listing against the engine's scan of the same folder, both
// as whole processes: the command line's own cost is its forecast and its
// printing on top of the scan.
#include "bench/fixtures.h"
#include "bench/ratio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

// Runs a program with its standard output thrown away; true when it
// exited with 0.
bool RunQuietly(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CliScan(benchmark::State &state, const char *format)
{
    const std::string folder = Collection(int(state.range(0)));
    const std::vector<std::string> cli{TUNABEL_CLI_PATH, "scan", folder, "--format", format};
    const std::vector<std::string> engine{TUNABEL_SCAN_ONCE_PATH, folder};
    // Once each, so that both meet a warm page cache.
    if (!RunQuietly(cli) || !RunQuietly(engine)) {
        state.SkipWithError("tunabel-cli or tunabel-scan-once failed");
        return;
    }
    RatioClock clock;
    for (auto _ : state) {
        double projectSeconds = 0;
        bool ran = true;
        clock.inTurns([&] { projectSeconds = clock.project([&] { ran = RunQuietly(cli) && ran; }); },
                      [&] { clock.floor([&] { ran = RunQuietly(engine) && ran; }); });
        if (!ran) {
            state.SkipWithError("tunabel-cli or tunabel-scan-once failed");
            break;
        }
        clock.endIteration(state, projectSeconds);
    }
    clock.report(state);
}

void BM_CliScan(benchmark::State &state)
{
    CliScan(state, "tsv");
}

void BM_CliScanJson(benchmark::State &state)
{
    CliScan(state, "json");
}

} // namespace

BENCHMARK(BM_CliScan)->Arg(100000)->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliScanJson)->Arg(100000)->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
