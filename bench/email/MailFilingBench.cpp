// 10,000 received e-mails filed among 5,000 Deliveries and 20 filters: the sorting of each e-mail
// and its placing in the Delivery, the filter or the InBox, on one core (the given one, else the
// first this process may use). Four senders in five have a Delivery; new Deliveries are not made.
// In a Release build: ./mail_filing_bench [core]. Target: under 150 ms. Exits 1 when missed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "PinToOneCore.h"
#include "app/AppSettings.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kDeliveries = 5000;
constexpr int kFilters = 20;

// The list is built on the first call and kept. It has a seed of its own, so the words do not
// depend on how many numbers other generators have drawn. Each word has three to nine letters, and
// repeats are possible.
const std::vector<std::string>& Vocabulary()
{
    static const std::vector<std::string> words = [] {
        std::mt19937 random(5000);
        std::vector<std::string> list;
        for (int i = 0; i < 5000; ++i) {
            std::string word;
            for (size_t n = 3 + random() % 7; n > 0; --n) word += char('a' + random() % 26);
            list.push_back(word);
        }
        return list;
    }();
    return words;
}

std::string Word(std::mt19937& random) { return Vocabulary()[random() % Vocabulary().size()]; }

// Person n's address; persons from kDeliveries on have no Delivery.
std::string Address(int person)
{
    // The address depends on the number alone, so a sender in a message gets exactly the text that
    // was given to his Delivery. Person 45 becomes "p45.", word 45, "@", word 4005 and ".example".
    // The number in front keeps addresses distinct even where words repeat, and the hosts come
    // from just 40 words.
    return "p" + std::to_string(person) + "." + Vocabulary()[size_t(person) % Vocabulary().size()] + "@" +
           Vocabulary()[size_t(person % 40) + 4000] + ".example";
}

struct CWorld {
    CCollectionData* root = nullptr;
    CCollectionData* inBox = nullptr;
    // Both lists run in parallel: entry i holds the sender and the subject of message i.
    std::vector<std::string> from, subjects;
};

// The world is built on first use and kept until the process ends. The benchmark first reaches it
// through MakeMail, while the timing is paused.
CWorld& World()
{
    static CWorld world = [] {
        CWorld w;
        // The context is static because the thread goes on using it after this lambda has
        // returned.
        static CGlobalData context;
        SetThreadContext(&context);
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        InstallDeliveriesNews();
        theAppSettings.sortIntoDeliveries = 1;
        // With this off, mail from unknown senders adds no Deliveries, so each pass meets the same
        // 5,000.
        theAppSettings.createNewDeliveries = 0;
        theAppSettings.sortIntoFilterDeliveries = 1;
        w.root = new CCollectionData;
        w.inBox = new CCollectionData;
        w.inBox->SetCaption("InBox");
        w.root->AppendChild(w.inBox);
        CCollectionData::g_pInBox = w.inBox;
        std::mt19937 random(101);
        auto* people = new CCollectionData;
        people->SetCaption("People");
        w.root->AppendChild(people);
        for (int i = 0; i < kDeliveries; ++i) {
            auto* delivery = new CDeliveryData(("User " + std::to_string(i)).c_str(), Address(i).c_str(), true);
            delivery->SetCaption("User " + std::to_string(i));
            // Priorities run from 0 to 9, so many Deliveries share each value.
            delivery->m_priority = int32_t(random() % 10);
            // The Delivery is entered among the rules after its address and priority are set, so
            // the entry sees the final values.
            delivery->EnterMailRules();
            people->AppendChild(delivery);
        }
        for (int i = 0; i < kFilters; ++i) {
            auto* filter = new CEMailFilterData;
            filter->SetCaption("Filter " + std::to_string(i));
            // The three words come from the vocabulary that also fills the subjects, so a filter
            // can really match some of the mail.
            filter->m_strCondition = Word(random) + " OR " + Word(random) + " AND NOT " + Word(random);
            filter->m_nFields = CEMailFilterData::FieldSubject | CEMailFilterData::FieldFrom;
            filter->m_nPriority = int32_t(random() % 10);
            RegisterMailRule(filter);
            w.root->AppendChild(filter);
        }
        for (int i = 0; i < kMessages; ++i) {
            // The person is drawn from 0 to 6249. Those below 5000 have a Delivery, which is four
            // in five, or about 8,000 of the 10,000 messages.
            w.from.push_back("Sender <" + Address(int(random() % (kDeliveries * 5 / 4))) + ">");
            std::string subject;
            for (int n = 0; n < 8; ++n) subject += Word(random) + " ";
            w.subjects.push_back(subject);
        }
        return w;
    }();
    return world;
}

// Filing hangs the items into the tree, so each pass needs a fresh set. The caller has to give the
// set to Remove afterwards.
std::vector<CEMailData*> MakeMail()
{
    CWorld& w = World();
    std::vector<CEMailData*> mail;
    mail.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        // The fields are created first because the two calls below look them up by caption to fill
        // them.
        email->CreateStandardFields(true);
        email->SetFlag(CEMailData::EF_RECEIVED, true);
        SetFieldTextByCaption(email, "From", w.from[size_t(i)]);
        SetFieldTextByCaption(email, "Subject", w.subjects[size_t(i)]);
        mail.push_back(email);
    }
    return mail;
}

// What the receive code does with each e-mail: sort it, else the InBox.
int FileAll(const std::vector<CEMailData*>& mail)
{
    int taken = 0;
    for (CEMailData* email : mail) {
        bool keep = true, deleted = false;
        // True means that a Delivery or a filter took the e-mail. On false it has no place yet,
        // and the caller has to put it into the InBox.
        if (SortIncomingEMail(email, nullptr, nullptr, keep, deleted))
            ++taken;
        else
            World().inBox->AppendChildWithClones(email);
    }
    return taken;
}

void Remove(const std::vector<CEMailData*>& mail)
{
    // The suspender covers the whole loop, so taking out thousands of e-mails is not recorded for
    // undo.
    CUndoSuspender suspend(true);
    for (CEMailData* email : mail) {
        // An e-mail is taken out of its parent before it is deleted, so no topic keeps a pointer
        // to a dead child. One without a parent is simply deleted.
        if (CCollectionData* parent = email->GetParent())
            parent->RemoveChild(email, false);
        delete email;
    }
}

void BM_FileReceivedMail(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<CEMailData*> mail = MakeMail();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FileAll(mail));
        state.PauseTiming();
        // Removing the mail after each pass keeps the InBox and the Deliveries from growing, so
        // later iterations do the same work as the first.
        Remove(mail);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
// The count is fixed because each iteration also makes and deletes 10,000 e-mails off the clock,
// work the library would not see when choosing a count by itself.
BENCHMARK(BM_FileReceivedMail)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!PinToOneCore(argc > 1 && argv[1][0] != '-' ? std::atoi(argv[1]) : -1)) return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    World();
    const std::vector<CEMailData*> mail = MakeMail();
    // This separate pass decides the exit code, since the benchmark's own figures are only
    // printed. World and mail are made before the clock starts.
    const auto start = std::chrono::steady_clock::now();
    const int taken = FileAll(mail);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d of %d e-mails taken by a rule, the rest into the InBox, in %.1f ms (target < 150 ms)\n", taken,
                kMessages, seconds * 1000);
    Remove(mail);
    // The bound is strict, so exactly 150 ms counts as missed. The code 2 is kept for a failed
    // pinning.
    return seconds < 0.150 ? 0 : 1;
}
