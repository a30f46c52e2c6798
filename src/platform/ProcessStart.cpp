#include "platform/ProcessStart.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

std::chrono::steady_clock::time_point ProcessStartTime()
{
    static const std::chrono::steady_clock::time_point start = [] {
        const auto now = std::chrono::steady_clock::now();
        timespec boot{};
        std::string line;
        std::ifstream stat("/proc/self/stat");
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        if (!std::getline(stat, line) || clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ticksPerSecond <= 0)
            return now;
        // The fields after the command's name (which may hold blanks) in brackets: the 20th is the
        // start in clock ticks since boot.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            return now;
        std::istringstream fields(line.substr(close + 1));
        std::string field;
        for (int i = 0; i < 19 && fields >> field; ++i) {
        }
        unsigned long long ticks = 0;
        if (!(fields >> ticks))
            return now;
        const auto sinceBoot = std::chrono::seconds(boot.tv_sec) + std::chrono::nanoseconds(boot.tv_nsec);
        const auto began = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(double(ticks) / double(ticksPerSecond)));
        if (began > sinceBoot)
            return now;
        return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(sinceBoot - began);
    }();
    return start;
}
