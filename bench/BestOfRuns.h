#pragma once
// The fastest of several timed runs, in milliseconds. A run answers false when it failed; the
// result is then past any target. `before` and `after` are left out of the time.

#include <algorithm>
#include <chrono>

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
