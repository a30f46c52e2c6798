#pragma once
// The fastest of several timed runs, in milliseconds. A run answers false when it failed; the
// result is then past any target. `before` and `after` are left out of the time.

#include <algorithm>
#include <chrono>
#include <vector>

template <class Run, class Before, class After>
double BestOfRuns(int runs, Run run, Before before, After after)
{
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        before();
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            return 1e12;
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        after();
    }
    return best;
}

template <class Run>
double BestOfRuns(int runs, Run run)
{
    return BestOfRuns(runs, run, [] {}, [] {});
}

// The fastest and the median of several timed runs, in milliseconds; both past any target when
// a run failed.
struct CRunTimes {
    double best = 1e12;
    double median = 1e12;
};

template <class Run, class Before, class After>
CRunTimes TimesOfRuns(int runs, Run run, Before before, After after)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before();
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            return {};
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        after();
    }
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return {times.front(), times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2};
}
