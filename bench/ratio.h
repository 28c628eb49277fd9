// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

// Every benchmark times the project's code and its floor inside the same
// iteration, so the ratio holds however busy the machine is. The iteration
// time is the project's.
class RatioClock
{
public:
    template<typename Work>
    double project(Work &&work)
    {
        const double seconds = timed(std::forward<Work>(work));
        m_project += seconds;
        return seconds;
    }

    // scale: how many times the measured work the floor stands for (a tenth
    // of the folder, measured once, stands for the whole with 10).
    template<typename Work>
    double floor(Work &&work, double scale = 1)
    {
        const double seconds = timed(std::forward<Work>(work)) * scale;
        m_floor += seconds;
        return seconds;
    }

    // Ends one iteration: the time Google Benchmark records is the project's.
    void endIteration(benchmark::State &state, double projectSeconds) { state.SetIterationTime(projectSeconds); }

    // Runs both, taking turns at going first from one iteration to the
    // next, so that neither always meets the caches the other left.
    template<typename Project, typename Floor>
    void inTurns(Project &&runProject, Floor &&runFloor)
    {
        if (m_projectFirst) {
            runProject();
            runFloor();
        } else {
            runFloor();
            runProject();
        }
        m_projectFirst = !m_projectFirst;
    }

    void report(benchmark::State &state) const
    {
        const auto iterations = double(state.iterations());
        if (iterations == 0 || m_floor <= 0)
            return;
        state.counters["vs_floor"] = m_project / m_floor;
        state.counters["floor_ms"] = m_floor * 1e3 / iterations;
        state.counters["project_ms"] = m_project * 1e3 / iterations;
    }

private:
    template<typename Work>
    static double timed(Work &&work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double m_project = 0;
    double m_floor = 0;
    bool m_projectFirst = true;
};
