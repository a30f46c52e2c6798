#pragma once
// Pins this process (and what it starts later) to one core: the given one, or with -1 the first
// one it may run on.

#include <sched.h>

inline bool PinToOneCore(int wanted)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    int core = wanted;
    for (int i = 0; core < 0 && i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed)) core = i;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}
