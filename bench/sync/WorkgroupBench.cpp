// One workgroup attempt against a local master of 10,000 items (100 topics of 99 notes): the
// lock, the master's load, the run with 1 % of the items changed on each side, the member's
// save, the master's save and close. One core: ./workgroup_bench [core]. Target: under 1.5 s.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "SyncModelBenchMain.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "program/ProgramHosts.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

// 100 * (99 + 1) gives the 10,000 items; 100 edits a side are the 1 % of them.
constexpr int kTopics = 100;
constexpr int kNotes = 99;

CDocData* Note(const std::string& caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->SetText("Text of " + caption, false);
    return note;
}

// Returns the first direct child that is a workgroup item, or null. Used on the member file.
CWorkgroupSyncBase* WorkgroupIn(CCollectionData* file)
{
    for (int i = 0; i < file->GetChildCount(0); ++i)
        if (auto* item = dynamic_cast<CWorkgroupSyncBase*>(file->GetChild(i, 0)))
            return item;
    return nullptr;
}

// The counterpart for the master file: its first direct child that is a collection and a Syncbase,
// or null.
CCollectionData* SyncbaseIn(CCollectionData* file)
{
    for (int i = 0; i < file->GetChildCount(0); ++i)
        if (CCollectionData* topic = file->GetChild(i, 0)->AsCollection(); topic && topic->IsSyncbase())
            return topic;
    return nullptr;
}

// Changes one note drawn at random. The base must have at least kTopics topics, none of them
// empty, as the draws are not tested. The same note can be drawn again, so 100 calls change at
// most 100 notes.
void Edit(CCollectionData* base, std::mt19937& random, const std::string& text)
{
    CCollectionData* topic = base->GetChild(int(random() % kTopics), 0)->AsCollection();
    CElementData* item = topic->GetChild(int(random() % unsigned(topic->GetChildCount(0))), 0);
    if (CDocData* note = item->AsDocument()) {
        note->SetText(text, false);
        note->SetChanged(true, true);
    }
}

// Keeps the member file open under the root for the whole benchmark, while the master exists only
// on disk between attempts. The root owns the member; the pointer beside it only gives access.
struct CWorkgroupSetup {
    std::string folder;
    std::string master;
    std::unique_ptr<CCollectionData> root;
    CFileData* member = nullptr;

    CWorkgroupSetup()
    {
        // The closing slash is needed because the file names are appended directly.
        folder = (fs::temp_directory_path() / ("kv_workgroup_bench_" + std::to_string(getpid()))).string() + "/";
        fs::create_directories(folder);
        SetDataFolder(folder);
        master = folder + "master.kvb";
        {
            // The inner block closes and destroys this file object before the member's first
            // attempt opens the master from disk.
            CFileData file;
            if (file.CreateNew(true, master) != 0) std::abort();
            auto* base = new CCollectionData;
            base->SetCaption("Team");
            for (int t = 0; t < kTopics; ++t) {
                auto* topic = new CCollectionData;
                topic->SetCaption("T" + std::to_string(t));
                for (int n = 0; n < kNotes; ++n) topic->AppendChild(Note("n" + std::to_string(t) + "-" + std::to_string(n)));
                base->AppendChild(topic);
            }
            file.AppendChild(base);
            // The steps run from left to right and stop at the first failure: the Syncbase is
            // created, then saved, then the file is closed. Each has its own sign of success: 1, a
            // value not below 0, and true.
            if (base->CreateSyncBase() != 1 || file.Save(true) < 0 || !file.Close(false)) std::abort();
        }
        root = std::make_unique<CCollectionData>();
        // Only a plain pointer is handed over, so the destructor withdraws it before it frees the
        // root.
        CElementModel::SetRootFile(root.get());
        member = new CFileData;
        root->AppendChild(member);
        if (member->CreateNew(true, folder + "member.kvb") != 0) std::abort();
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption("Team");
        // Ties the item to the master file by its path; the caption is the same as that of the
        // master's base.
        item->SetMasterPath(master);
        member->AppendChild(item);
        // The item has no children yet. This first attempt, outside the timing, fills it from the
        // master, which Edit needs to find its topics.
        if (item->CreateSyncBase() != 1 || !item->StartSync(false)) std::abort();
    }
    ~CWorkgroupSetup()
    {
        // The member is closed while the root still owns it, and the folder goes last, once no
        // file in it is open.
        member->Close(false);
        CElementModel::SetRootFile(nullptr);
        root.reset();
        fs::remove_all(folder);
    }
    // 100 notes changed in the master file on disk.
    void ChangeMaster(std::mt19937& random, int round)
    {
        // Uses a file object of its own to load, change, save and close the master, so the master
        // is closed again when the timed attempt starts.
        CFileData file;
        file.SetPath(master);
        if (file.LoadWithProgress(OF_NO_CREATE) != 0) std::abort();
        for (int i = 0; i < 100; ++i) Edit(SyncbaseIn(&file), random, "M" + std::to_string(round) + "-" + std::to_string(i));
        if (file.Save(true) < 0 || !file.Close(false)) std::abort();
    }
};

// Only StartSync is timed. The changes to the master and to the member come from the same
// generator one after the other, so the two sides draw different notes except by chance.
void BM_WorkgroupAttempt(benchmark::State& state)
{
    CWorkgroupSetup setup;
    std::mt19937 random(1);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.ChangeMaster(random, round);
        // Looked up anew in each round, so no pointer to the item is kept across an attempt.
        CWorkgroupSyncBase* item = WorkgroupIn(setup.member);
        for (int i = 0; i < 100; ++i) Edit(item, random, "W" + std::to_string(round) + "-" + std::to_string(i));
        ++round;
        state.ResumeTiming();
        if (!item->StartSync(false)) state.SkipWithError("the attempt failed");
    }
    // A lower limit of 10,000: it notices lost items but not added ones.
    if (WorkgroupIn(setup.member)->GetSubtreeCount() < kTopics * (kNotes + 1)) state.SkipWithError("items were lost");
}
BENCHMARK(BM_WorkgroupAttempt)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// No set-up function is given; the empty default is tested before it would be called.
int main(int argc, char** argv) { return RunSyncModelBenchmarks(argc, argv); }
