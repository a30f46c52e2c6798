// The map of activity of a delivery with 20,000 e-mails (received from and sent to the
// correspondent over the last year, a few in sub-topics): every e-mail's address and date read
// and the 365 day counters filled, on one core. Target: under 50 ms (Release). Exits 1 when missed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "PinToOneCore.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryActivity.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"

namespace {

// Builds one delivery with its sub-topics on the first call of Delivery(), then times FillPlot,
// which counts all its messages into fresh day counters. The benchmark and main both call
// Delivery() before their clocks start, so the building is not measured. The exit status comes
// from main's own five runs, not from the benchmark's figures.
constexpr int kMessages = 20000;

CDeliveryData& Delivery()
{
    static CDeliveryData* delivery = [] {
        // Static because the thread goes on using the context after this lambda has returned.
        static CGlobalData context;
        SetThreadContext(&context);
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        InstallDeliveriesNews();
        auto* d = new CDeliveryData("Ann Lee", "ann.lee@example.org", true);
        d->SetOtherAddresses({"ann@work.example"});
        CCollectionData* topics[4] = {d, nullptr, nullptr, nullptr};
        for (int i = 1; i < 4; ++i) {
            topics[i] = new CCollectionData;
            topics[i]->SetCaption("Folder " + std::to_string(i));
            d->AppendChild(topics[i]);
        }
        // The fixed seed repeats the same choices on each run; only the dates move, since they are
        // counted back from today.
        std::mt19937 random(20000);
        const CCalDate today = CCalDate::Today();
        for (int i = 0; i < kMessages; ++i) {
            // About two messages in three are received, the others sent.
            const bool received = random() % 3 != 0;
            auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
            email->CreateStandardFields(received);
            email->SetFlag(CEMailData::EF_RECEIVED, received);
            // Half the messages carry the main address with a quoted name, half the bare second
            // address, so both ways of belonging to the correspondent occur.
            const std::string address = random() % 2 ? "\"Ann Lee\" <ann.lee@example.org>" : "ann@work.example";
            SetFieldTextByCaption(email, received ? "From" : "To", address);
            // The field has to be renamed first, because the date is then stored by looking up the
            // caption "Sent".
            if (!received)
                email->FindChildByCaption("Time", 0, 1, true)->SetCaption("Sent");
            // Gives 0 to 399 days back, so about one message in eleven is older than the 365 days
            // counted.
            const int back = int(random() % 400);
            // The minute stays between 10 and 59, so it has two digits without padding.
            SetFieldTextByCaption(email, received ? "Time" : "Sent",
                                  FormatDate(today - back, false) + " at 10:" + std::to_string(10 + i % 50));
            SetFieldTextByCaption(email, "Subject", "Message " + std::to_string(i));
            // One message in eight goes to one of the three folders, the rest directly under the
            // delivery.
            topics[random() % 8 == 0 ? 1 + random() % 3 : 0]->AppendChild(email);
        }
        return d;
    }();
    return *delivery;
}

int64_t FillPlot()
{
    CDeliveryActivityCounts counts(CCalDate::Today());
    counts.CountDelivery(Delivery());
    // The sum makes the result depend on the counting, so that the caller can keep the work from
    // being optimized away.
    return counts.GetDayCount(true, CCalDate::Today()) + counts.GetLength();
}

void BM_DeliveryPlot(benchmark::State& state)
{
    Delivery();
    for (auto _ : state)
        benchmark::DoNotOptimize(FillPlot());
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DeliveryPlot)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // A failure to pin is only reported; the measurement still runs.
    if (!PinToOneCore(-1))
        std::printf("could not pin to one core\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Builds the data here if a command-line filter left the benchmark out.
    Delivery();
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FillPlot());
        // The fastest of the five runs is kept, as the one least disturbed by other load.
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("plot of %d messages filled in %.1f ms (target < 50 ms)\n", kMessages, best * 1000);
    // The limit is strict: 49.9 ms exits with 0, exactly 50 ms with 1.
    return best < 0.050 ? 0 : 1;
}
