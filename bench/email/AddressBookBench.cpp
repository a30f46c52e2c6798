// The recipient chooser over 5,000 Deliveries of the address book in random name order: the
// chooser read from the mail rules and sorted by last name, and its dialog built with the list
// filled; then a click on "E-Mail Address" that sorts them again. Under a display (Xvfb), on one
// core (the given one, else the first this process may use). In a Release build:
// ./addressbook_bench [core]. Target: under 100 ms. Exits 1 when missed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <wx/listctrl.h>

#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "app/AppSettings.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "email/AddressBook.h"
#include "email/EMailInstall.h"
#include "email/RecipientChooser.h"
#include "email/ui/QueryRecipientsDialog.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace {

constexpr int kDeliveries = 5000;

CCollectionData* g_correspondents = nullptr;

void MakeDeliveries()
{
    static const char* const kFirst[] = {"Anna", "Ben", "Carla", "David", "Erik", "Fiona", "Georg", "Hanna",
                                         "Ivan", "Julia", "Karl", "Lena", "Marek", "Nora", "Oskar", "Paula"};
    static const char* const kLast[] = {"Adams", "Berg", "Chen", "Dietz", "Evans", "Fischer", "Garcia", "Horn",
                                        "Iwanow", "Jansen", "Klein", "Lopez", "Meyer", "Novak", "Olsen", "Petrov",
                                        "Quinn", "Roth", "Schulz", "Tanaka", "Ulrich", "Vogel", "Weber", "Young"};
    std::mt19937 random(7);
    g_correspondents = new CCollectionData;
    g_correspondents->SetCaption("Correspondents");
    for (int n = 0; n < kDeliveries; ++n) {
        const std::string first = kFirst[random() % std::size(kFirst)];
        const std::string last = std::string(kLast[random() % std::size(kLast)]) + std::to_string(random() % 300);
        const std::string address = first + "." + last + std::to_string(n) + "@example.org";
        auto* delivery = new CDeliveryData((first + " " + last).c_str(), address.c_str(), true);
        delivery->EnterMailRules();
        g_correspondents->AppendChild(delivery);
    }
}

// What opening the chooser costs before it shows: read, sorted, the list filled.
long OpenChooser()
{
    theAppSettings.abSortingOrder = 0;
    CRecipientChooser chooser("Address Book", nullptr, nullptr, nullptr);
    chooser.Open();
    CQueryRecipientsDialog dialog(nullptr, chooser);
    return dialog.GetBookList()->GetItemCount();
}

void BM_ChooserFilledAndSorted(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenChooser());
    state.SetItemsProcessed(state.iterations() * kDeliveries);
}
BENCHMARK(BM_ChooserFilledAndSorted)->Unit(benchmark::kMillisecond);

void BM_SortByAddress(benchmark::State& state)
{
    CRecipientChooser chooser("Address Book", nullptr, nullptr, nullptr);
    chooser.Open();
    for (auto _ : state) {
        theAppSettings.abSortingOrder = 0;
        chooser.ClickColumn(1);
        benchmark::DoNotOptimize(chooser.GetBook().data());
    }
}
BENCHMARK(BM_SortByAddress)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int core = argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1;
    if (!PinToOneCore(core))
        return 2;
    double seconds = 0;
    long listed = 0;
    const int result = bench_wx::Run(argc, argv, [] {
        RegisterForms();
        InstallEMail();
        InstallDeliveriesNews();
        MakeDeliveries();
    }, [&] {
        const auto start = std::chrono::steady_clock::now();
        listed = OpenChooser();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        delete g_correspondents;
    });
    if (result != 0)
        return result;
    std::printf("%ld Deliveries listed and sorted in %.1f ms (target < 100 ms)\n", listed, seconds * 1000);
    return listed == kDeliveries && seconds < 0.1 ? 0 : 1;
}
