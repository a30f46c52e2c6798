#pragma once
// The main function of a synchronisation benchmark over the program's model hosts (no display):
// pinned to one core (argument 1), the runs' questions answered by their settings.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "foundation/Threads.h"
#include "program/ProgramHosts.h"

inline int RunSyncModelBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {})
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    static CGlobalData context;
    SetThreadContext(&context);
    InstallProgramModelHosts();
    theAppSettings.syncApprovalMode = 0;
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
