// The sorting choice for 10,000 received e-mails among 1,000 Deliveries and 200 filters: the
// sender's address read from the e-mail, the matching filter of highest priority, the sender's
// Delivery, on one core. Target: under 1 s (Release). Exits 1 when missed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/MailSorting.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailDates.h"
#include "topics/ElementFactory.h"

namespace {

// Times the choice between the best matching filter and the sender's Delivery for a fixed set of
// prepared e-mails. World() builds the rules and the mail once, Choose decides for one e-mail, and
// ChooseAll counts those that found a target. The benchmark and main both call World() before
// their clocks start, so the building is not measured, and main takes the exit status from one
// pass of its own. The random generators have fixed seeds, so runs of one build work on the same
// data.
constexpr int kMessages = 10000;
constexpr int kDeliveries = 1000;
constexpr int kFilters = 200;

struct CWorld {
    CCollectionData* root = nullptr;
    // The e-mails are not appended under root; this list is what holds them, for the life of the
    // program.
    std::vector<CEMailData*> mail;
};

// Words of a vocabulary of 5,000 made of letters, as mail text has them.
const std::vector<std::string>& Vocabulary()
{
    static const std::vector<std::string> words = [] {
        std::mt19937 random(5000);
        std::vector<std::string> list;
        for (int i = 0; i < 5000; ++i) {
            std::string word;
            // The length is drawn once, from 3 to 9 letters. Nothing removes duplicates, so a
            // short word may occur twice.
            for (size_t n = 3 + random() % 7; n > 0; --n) word += char('a' + random() % 26);
            list.push_back(word);
        }
        return list;
    }();
    return words;
}

std::string Word(std::mt19937& random) { return Vocabulary()[random() % Vocabulary().size()]; }

// A correspondent's address: first.last@domain from the vocabulary, one of 1,500.
std::string Address(int person)
{
    const std::vector<std::string>& words = Vocabulary();
    // The same number gives the same address, which is how a sender made later meets a Delivery
    // made earlier. Address(0) joins words 0 and 3 with domain word 4000; Address(40) joins words
    // 40 and 283 with that same domain, as there are only 40 domain positions.
    return words[size_t(person) % words.size()] + "." + words[size_t(person * 7 + 3) % words.size()] + "@" +
           words[size_t(person % 40) + 4000] + ".example";
}

CWorld& World()
{
    static CWorld world = [] {
        CWorld w;
        // Static because the thread still uses the context after this lambda has returned, when
        // the choices are made.
        static CGlobalData context;
        SetThreadContext(&context);
        RegisterDocumentModel();
        RegisterForms();
        w.root = new CCollectionData;
        RegisterEMail();
        InstallDeliveriesNews();
        std::mt19937 random(98);
        auto* people = new CCollectionData;
        people->SetCaption("People");
        w.root->AppendChild(people);
        for (int i = 0; i < kDeliveries; ++i) {
            const std::string address = Address(i);
            auto* delivery = new CDeliveryData(("User " + std::to_string(i)).c_str(), address.c_str(), true);
            delivery->SetOtherAddresses({"u" + std::to_string(i) + "@work.example"});
            delivery->m_priority = int32_t(random() % 10);
            // Comes after the addresses and the priority are set, so that whatever it reads of
            // them is final.
            delivery->EnterMailRules();
            people->AppendChild(delivery);
        }
        for (int i = 0; i < kFilters; ++i) {
            auto* filter = new CEMailFilterData;
            filter->SetCaption("Filter " + std::to_string(i));
            // The words come from the vocabulary that also makes the subjects and addresses, so a
            // condition can really match.
            filter->m_strCondition = Word(random) + " AND " + Word(random) + " OR " + Word(random) + " AND NOT " + Word(random);
            filter->m_nFields = CEMailFilterData::FieldSubject | CEMailFilterData::FieldFrom;
            // Filters and Deliveries draw from the same range, 0 to 9, so either can win and ties
            // occur.
            filter->m_nPriority = int32_t(random() % 10);
            // Registered only when the condition, the fields and the priority are complete.
            RegisterMailRule(filter);
            w.root->AppendChild(filter);
        }
        for (int i = 0; i < kMessages; ++i) {
            auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
            email->CreateStandardFields(true);
            // Senders are numbered 0 to 1,499 but Deliveries only 0 to 999, so about a third of
            // the mail comes from someone without a Delivery and the search also has to cope with
            // misses.
            const std::string from = "Sender <" + Address(int(random() % (kDeliveries * 3 / 2))) + ">";
            std::string subject;
            for (int n = 0; n < 8; ++n) subject += Word(random) + " ";
            SetFieldTextByCaption(email, "From", from);
            SetFieldTextByCaption(email, "Subject", subject);
            w.mail.push_back(email);
        }
        return w;
    }();
    return world;
}

// The choice SortIncomingEMail makes for one e-mail, without filing it.
CCollectionData* Choose(CEMailData& email)
{
    CEMailFilterData* filter = FindMatchingEMailFilter(email);
    // The address is read from the field's text each time, so this parsing is part of the measured
    // cost.
    const std::string from = FormatRecipientList(GetFieldTextByCaption(&email, "From", false));
    std::string name;
    const std::string address = ParseAddress(from, &name, nullptr, true);
    // Without an address there is nothing to look up, and only a filter can then take the e-mail.
    CDeliveryData* delivery = address.empty() ? nullptr : FindDeliveryByAddress(address, false);
    // This may be null: with neither filter nor Delivery the e-mail has no target, and ChooseAll
    // leaves it out of its count.
    if (!filter) return delivery;
    // A filter must have the strictly higher priority. With 6 against 5 the filter wins; with 5
    // against 5 the Delivery does.
    if (!delivery || filter->m_nPriority > delivery->m_priority) return filter;
    return delivery;
}

int ChooseAll()
{
    int taken = 0;
    for (CEMailData* email : World().mail)
        if (Choose(*email)) ++taken;
    return taken;
}

void BM_SortingChoice(benchmark::State& state)
{
    World();
    for (auto _ : state) benchmark::DoNotOptimize(ChooseAll());
    // Lets the report show messages per second, as each iteration handles the whole set.
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_SortingChoice)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Builds the data before the clock starts, even if a command-line filter left the benchmark
    // out.
    World();
    const auto start = std::chrono::steady_clock::now();
    const int taken = ChooseAll();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d of %d messages taken by a rule in %.3f s (target < 1 s)\n", taken, kMessages, seconds);
    // Only the time decides the exit status; the number of messages taken is printed but not
    // checked.
    return seconds < 1.0 ? 0 : 1;
}
