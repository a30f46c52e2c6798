#pragma once
// A clock of the test's own for the workgroup schedule; an empty function puts back the system's.

#include <functional>
#include <utility>

#include "sync/SyncHost.h"

class CTestWorkgroupClock final : public IWorkgroupClock
{
public:
    COleDateTime Now() override { return now(); }
    std::function<COleDateTime()> now;
};

inline void SetTestWorkgroupClock(std::function<COleDateTime()> now)
{
    static CTestWorkgroupClock clock;
    clock.now = std::move(now);
    SyncHost().clock.Install(clock.now ? &clock : nullptr);
}
