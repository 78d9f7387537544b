#pragma once
// Paired timing: every iteration runs the measured operation and its yardsticks one after the
// other, so that a busy machine slows both alike and their ratio holds. The measured
// operation's time is the benchmark's (manual) time; the yardsticks' times become counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

template <class F>
double Seconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Totals of one benchmark run: the measured operation and each named yardstick.
struct PairedRun {
    benchmark::State &state;
    double subject = 0;
    std::vector<std::pair<std::string, double>> yardsticks;

    explicit PairedRun(benchmark::State &s) : state(s) {}

    template <class F>
    void Subject(F &&f)
    {
        const double t = Seconds(f);
        subject += t;
        state.SetIterationTime(t);
    }

    template <class F>
    void Yardstick(const std::string &name, F &&f)
    {
        const double t = Seconds(f);
        for (auto &y : yardsticks)
            if (y.first == name) {
                y.second += t;
                return;
            }
        yardsticks.emplace_back(name, t);
    }

    double Total(const std::string &name) const
    {
        for (const auto &y : yardsticks)
            if (y.first == name)
                return y.second;
        return 0;
    }

    // "NAME_x": how many times the yardstick's time the measured operation takes.
    void TimeRatios()
    {
        for (const auto &y : yardsticks)
            state.counters[y.first + "_x"] = subject / y.second;
    }

    // "NAME_speed": how many times faster than the yardstick the measured operation runs.
    void SpeedRatios()
    {
        for (const auto &y : yardsticks)
            state.counters[y.first + "_speed"] = y.second / subject;
    }

    // "NAME_MB/s": the yardstick's rate over `bytes` bytes an iteration.
    void Rates(double bytes)
    {
        for (const auto &y : yardsticks)
            state.counters[y.first + "_MB/s"] = bytes * double(state.iterations()) / y.second / 1e6;
    }
};

// The average of the measured operation, in microseconds, as a counter (for the tables).
inline void MeanMicroseconds(PairedRun &run, const char *name)
{
    run.state.counters[name] = run.subject / double(run.state.iterations()) * 1e6;
}

}  // namespace bench
