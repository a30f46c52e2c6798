// The round trip of the conduit's version request: the driver writes the record to the instance
// socket, the channel hands it to the interface thread, the dispatcher frames and answers it and
// the reply comes back. One core: ./conduit_bench [core]. Target: under 1 ms.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "PinToOneCore.h"
#include "foundation/Threads.h"
#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "support/ConduitDriver.h"
#include "sync/ConduitCommands.h"
#include "sync/SyncInstall.h"
#include "sync/SyncLog.h"

namespace {

std::string g_folder;

void BM_VersionRoundTrip(benchmark::State& state)
{
    CConduitDriver conduit(g_folder);
    for (auto _ : state) {
        const std::uint32_t reply = conduit.Send(KVP_CMD_VERSION, "a#b#3#90042#90042", 5000);
        if (reply != 2) {
            state.SkipWithError("the version request was not answered 2");
            break;
        }
    }
}
BENCHMARK(BM_VersionRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/kvconduitXXXXXX";
    if (!mkdtemp(pattern.data())) return 2;
    // The trace log and the sync log go to the temporary folder.
    if (chdir(pattern.c_str()) != 0) return 2;
    g_folder = pattern + "/";
    SetSyncLogPath(g_folder + "sync.log");
    CGlobalData context;
    SetThreadContext(&context);
    InstallSync();

    // The interface thread: its loop runs what the channel hands over.
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};
    std::thread ui([&] {
        CGlobalData uiContext;
        SetThreadContext(&uiContext);
        CTestUiLoop loop;
        ready = true;
        loop.RunUntil([&] { return stop.load(); }, 24 * 3600 * 1000);
        SetThreadContext(nullptr);
    });
    while (!ready) std::this_thread::yield();
    CInstanceChannel channel;
    const bool listening = channel.Listen(
        g_folder, [](const CInstanceMessage&) {}, std::string(),
        [](const CInstanceMessage& message, CInstanceChannel::Reply reply) {
            PostToUiThread([message, reply] { TheConduitDispatcher().OnConduitRequest(message.data, reply); });
        });
    if (listening) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    channel.Stop();
    stop = true;
    PostToUiThread([] {});
    ui.join();
    SetThreadContext(nullptr);
    std::filesystem::remove_all(pattern);
    return listening ? 0 : 2;
}
