// A command-4 session of the handheld conduit against a storage file of 10,000 items (100 topics
// of 99 notes, synchronised once before): 100 notes changed on the handheld and 100 in the tree,
// then the request's import of the file, the run and the export of the file. The request goes
// straight to the command's handler; the socket's round trip is conduit_bench's.
// One core: ./conduit_session_bench [core]. Target: under 1 s.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "SyncModelBenchMain.h"
#include "app/AppSettings.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/SyncItem.h"
#include "foundation/Threads.h"
#include "program/ProgramHosts.h"
#include "support/HandheldStorageBytes.h"
#include "sync/ConduitCommands.h"
#include "sync/PPFileData.h"
#include "sync/PPStorage.h"
#include "sync/SyncLog.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

// With a topic counted as an item, 100 * (99 + 1) gives the 10,000 items that BM_SyncSession
// expects to find again at its end.
constexpr int kTopics = 100;
constexpr int kNotes = 99;
// Goes into word 2 of the storage's root record.
constexpr std::uint32_t kHandheldBase = 1500000000u;

CDocData* Note(const std::string& caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->SetText("Text of " + caption, false);
    return note;
}

// Finds the tree's own Syncbase among the direct children of the root. A collection that
// IsHandheldFile accepts is passed over even if it is a Syncbase, so the edits and the final count
// stay on the tree's side. Null if there is none.
CCollectionData* PcBase(CCollectionData* root)
{
    for (int i = 0; i < root->GetChildCount(0); ++i)
        if (CCollectionData* topic = root->GetChild(i, 0)->AsCollection();
            topic && topic->IsSyncbase() && !IsHandheldFile(topic))
            return topic;
    return nullptr;
}

// Holds one tree and one storage file for the whole benchmark. The constructor leaves both
// synchronised; each round then calls EditHandheld and EditTree, which change one side each, and
// Session, which brings the sides together.
struct CSessionSetup {
    std::string folder;
    std::string storage;
    std::unique_ptr<CCollectionData> root;

    CSessionSetup()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = (fs::temp_directory_path() / ("kv_conduit_session_bench_" + std::to_string(getpid()))).string();
        fs::create_directories(folder);
        SetSyncLogPath(folder + "/sync.log");
        theAppSettings.handheldFolders = folder;
        storage = folder + "/Notes.pdb";
        root = std::make_unique<CCollectionData>();
        root->SetCaption("Root");
        // The model gets a plain pointer while the unique_ptr stays the owner, so the destructor
        // has to withdraw it before it frees the tree.
        CElementModel::SetRootFile(root.get());
        auto* base = new CCollectionData;
        base->SetCaption("Notes");
        for (int t = 0; t < kTopics; ++t) {
            auto* topic = new CCollectionData;
            topic->SetCaption("T" + std::to_string(t));
            for (int n = 0; n < kNotes; ++n) topic->AppendChild(Note("n" + std::to_string(t) + "-" + std::to_string(n)));
            base->AppendChild(topic);
        }
        root->AppendChild(base);
        // Called once the whole tree hangs under the base; 1 is the answer for success. The set-up
        // aborts on a failure, as no figure measured after it would mean anything.
        if (base->CreateSyncBase() != 1) std::abort();

        // The handheld's storage before its first session: the Syncbase's root record alone.
        CHandheldRecordBytes handheldRoot;
        // The caption is the same as that of the tree's Syncbase. Word 4 is the generation, which
        // starts at 1 here and which EditHandheld raises.
        handheldRoot.caption = "Notes";
        handheldRoot.days = 45000.5;
        handheldRoot.sync = true;
        handheldRoot.syncWords[0] = 1;
        handheldRoot.syncWords[2] = kHandheldBase;
        handheldRoot.syncWords[3] = 100;
        handheldRoot.syncWords[4] = 1;
        const std::vector<uint8_t> bytes = HandheldStorageFile(4, {handheldRoot});
        CFile file;
        if (!file.Open(storage.c_str(), CFile::modeCreate | CFile::modeWrite)) std::abort();
        file.Write(bytes.data(), UINT(bytes.size()));
        // Closed before the session, which opens the file by its path.
        file.Close();
        // The first session runs outside the timing and carries the whole tree into the storage.
        // EditHandheld depends on it: it needs items behind the root record to pick from.
        if (Session() != ConduitReply::Done) std::abort();
    }
    // The reverse of the constructor: the model lets go of the root before the tree is freed, and
    // the settings and the log path let go of the folder before it is removed.
    ~CSessionSetup()
    {
        CElementModel::SetRootFile(nullptr);
        root.reset();
        theAppSettings.handheldFolders.clear();
        SetSyncLogPath(std::string());
        fs::remove_all(folder);
    }
    // The request's text is the path of the storage file, so the handler does its own reading and
    // writing of it. The return value is the handler's reply, ConduitReply::Done on success.
    std::uint32_t Session() const
    {
        CConduitRequest request;
        request.command = KVP_CMD_SYNC;
        request.text = storage;
        return RunConduitCommand(request, true);
    }
    // 100 notes edited on the handheld as it does it: the generation raised, each edited item's
    // counter set to it.
    void EditHandheld(std::mt19937& random, int round) const
    {
        // The whole file is read into memory, changed there and written anew.
        CPPSBDataStorage data;
        {
            // The inner block ends the archive and the file before the same path is opened again
            // for writing.
            CFile file;
            if (!file.Open(storage.c_str(), CFile::modeRead)) std::abort();
            CArchive ar(&file, CArchive::load);
            data.Serialize(ar);
        }
        // Item 0 is the root record; its sync block holds the generation of the whole storage.
        CPPItem* first = data.GetItem(0);
        CPPItem::CSyncBlock rootBlock = *first->GetSyncBlock();
        // Raised before it is copied, so the root and the edited items carry the same number: a
        // root at 7 goes to 8, and each item edited in this round gets 8.
        const std::uint32_t generation = ++rootBlock.words[4];
        first->SetSyncBlock(rootBlock);
        for (int i = 0; i < 100; ++i) {
            // The 1 + skips the root record: with 10,001 items the index runs from 1 to 10,000. An
            // item can be drawn twice, and a topic drawn is not replaced, so 100 is the upper
            // limit of the edits.
            CPPItem* item = data.GetItem(1 + int(random() % unsigned(data.GetCount() - 1)));
            if (item->GetText().empty() || !item->GetSyncBlock()) continue;  // a topic
            // The block is copied, changed in word 4 alone and set back, which keeps the item's
            // other sync words.
            CPPItem::CSyncBlock block = *item->GetSyncBlock();
            block.words[4] = generation;
            item->SetSyncBlock(block);
            item->SetText("H" + std::to_string(round) + "-" + std::to_string(i));
        }
        CFile file;
        if (!file.Open(storage.c_str(), CFile::modeCreate | CFile::modeWrite)) std::abort();
        CArchive ar(&file, CArchive::store);
        data.Serialize(ar);
        // Close writes out what the archive still buffers while the file is open, so the session
        // reads a complete storage.
        ar.Close();
    }
    // Looks for an item whose text starts with the prefix; rfind with position 0 compares at the
    // start only. A file that cannot be opened counts as not holding it.
    bool StorageHolds(const std::string& prefix) const
    {
        CPPSBDataStorage data;
        CFile file;
        if (!file.Open(storage.c_str(), CFile::modeRead)) return false;
        CArchive ar(&file, CArchive::load);
        data.Serialize(ar);
        for (int i = 0; i < data.GetCount(); ++i)
            if (data.GetItem(i)->GetText().rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Draws a topic and then one of its children, up to 100 times. The base is looked up anew in
    // each round, so no pointer into the tree is kept across a session.
    void EditTree(std::mt19937& random, int round) const
    {
        CCollectionData* base = PcBase(root.get());
        for (int i = 0; i < 100; ++i) {
            CCollectionData* topic = base->GetChild(int(random() % unsigned(base->GetChildCount(0))), 0)->AsCollection();
            // An empty topic has to be skipped here, since the next line takes a remainder by its
            // number of children.
            if (!topic || topic->GetChildCount(0) == 0) continue;
            CElementData* item = topic->GetChild(int(random() % unsigned(topic->GetChildCount(0))), 0);
            if (CDocData* note = item->AsDocument()) {
                note->SetText("P" + std::to_string(round) + "-" + std::to_string(i), false);
                note->SetChanged(true, true);
            }
        }
    }
};

// Only the call of Session is timed; both edits run while the clock is paused. The fixed seed
// gives the same draws in every run of the program, so the figures of two runs can be compared.
void BM_SyncSession(benchmark::State& state)
{
    CSessionSetup setup;
    std::mt19937 random(1);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.EditHandheld(random, round);
        setup.EditTree(random, round);
        ++round;
        state.ResumeTiming();
        if (setup.Session() != ConduitReply::Done) state.SkipWithError("the session did not answer 2");
    }
    CCollectionData* base = PcBase(setup.root.get());
    // A lower limit only: a larger count passes.
    if (!base || base->GetSubtreeCount() < kTopics * (kNotes + 1)) state.SkipWithError("items were lost");
    // The last round's edits of the tree reached the file.
    if (!setup.StorageHolds("P" + std::to_string(round - 1) + "-")) state.SkipWithError("the tree's edits were not exported");
}
// With a fixed count the library does not call the function repeatedly to find one, which would
// repeat the costly set-up.
BENCHMARK(BM_SyncSession)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// RegisterHandheldFiles is run after the model hosts are installed and before the first benchmark.
int main(int argc, char** argv) { return RunSyncModelBenchmarks(argc, argv, RegisterHandheldFiles); }
