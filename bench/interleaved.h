#pragma once

// Two sides of a comparison timed in turns (A B, B A, A B, ...), so that a load that comes and
// goes on a shared machine falls on both alike. Each benchmark iteration is one round; the
// counters give each side's minimum and median in milliseconds and the subject's ratios to the
// reference. Register with ->UseManualTime()->Iterations(rounds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Summary {
    double minimum = 0;
    double median = 0;
};

inline Summary summarize(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    const double median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
    return {samples.front(), median};
}

inline double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = std::size_t(fraction * double(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

inline double secondsOf(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reports the pair as counters and prints one line "name: subject min/median, reference
// min/median, ratio min/median (runs)" that bench/README.md's figures are taken from.
inline void report(benchmark::State &state, const std::string &name, const std::vector<double> &subject,
                   const std::vector<double> &reference)
{
    const Summary a = summarize(subject);
    const Summary b = summarize(reference);
    state.counters["subject_min_ms"] = a.minimum * 1e3;
    state.counters["subject_median_ms"] = a.median * 1e3;
    state.counters["reference_min_ms"] = b.minimum * 1e3;
    state.counters["reference_median_ms"] = b.median * 1e3;
    state.counters["ratio_min"] = b.minimum > 0 ? a.minimum / b.minimum : 0;
    state.counters["ratio_median"] = b.median > 0 ? a.median / b.median : 0;
    std::printf("%s: %.2f/%.2f ms vs %.2f/%.2f ms (min/median), ratio %.2f/%.2f, %zu runs each\n", name.c_str(),
                a.minimum * 1e3, a.median * 1e3, b.minimum * 1e3, b.median * 1e3,
                b.minimum > 0 ? a.minimum / b.minimum : 0, b.median > 0 ? a.median / b.median : 0, subject.size());
}

struct Samples {
    std::vector<double> subject; // seconds, one per run
    std::vector<double> reference;
};

// Runs subject and reference once per iteration, in alternating order, and reports them.
// betweenRounds, when given, runs untimed before each round (to change what both sides read);
// afterEachRun runs untimed after each side's run (to let work a side left to a worker end before
// the other side is timed).
inline Samples interleave(benchmark::State &state, const std::string &name, const std::function<void()> &subject,
                          const std::function<void()> &reference, const std::function<void()> &betweenRounds = {},
                          const std::function<void()> &afterEachRun = {})
{
    const auto timed = [&afterEachRun](const std::function<void()> &run) {
        const double seconds = secondsOf(run);
        if (afterEachRun)
            afterEachRun();
        return seconds;
    };
    std::vector<double> subjectSeconds;
    std::vector<double> referenceSeconds;
    bool subjectFirst = true;
    for (auto _ : state) {
        if (betweenRounds) {
            state.PauseTiming();
            betweenRounds();
            state.ResumeTiming();
        }
        if (subjectFirst) {
            subjectSeconds.push_back(timed(subject));
            referenceSeconds.push_back(timed(reference));
        } else {
            referenceSeconds.push_back(timed(reference));
            subjectSeconds.push_back(timed(subject));
        }
        state.SetIterationTime(subjectSeconds.back());
        subjectFirst = !subjectFirst;
    }
    report(state, name, subjectSeconds, referenceSeconds);
    return {subjectSeconds, referenceSeconds};
}

} // namespace bench
