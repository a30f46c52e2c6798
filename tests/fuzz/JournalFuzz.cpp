// Random journal records replayed onto a small saved data file when it loads. The items carry
// GUIDs of a few set bytes, so that records can name them. The replayed tree must stay a tree.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "datafiles/FileError.h"
#include "datafiles/Journal.h"
#include "elements/ElementsHost.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"

namespace {

GUID SmallGuid(uint8_t n)
{
    GUID guid{};
    guid.Data1 = n;
    return guid;
}

struct CJournalFuzz : fuzz::CFuzzProcess
{
    CJournalFuzz() : fuzz::CFuzzProcess("kv_journal_fuzz")
    {
        StopJournalWriter();
        JournalOptions options;
        options.autoFileRecovery = true;
        options.writerIntervalMs = 600000;
        SetJournalOptions(options);

        // A, B and T holding T1, saved once; every input starts from these bytes.
        CFileData file;
        file.SetCaption("Projects");
        fuzz::Check(file.CreateNew(true, "j.kvb") == 0);
        file.SetGuidRaw(SmallGuid(1));
        uint8_t n = 2;
        auto add = [&n](CCollectionData* parent, const char* caption) {
            auto* topic = new CCollectionData;
            topic->SetCaption(caption);
            topic->SetGuidRaw(SmallGuid(n++));
            parent->AppendChild(topic);
            return topic;
        };
        add(&file, "A");
        add(&file, "B");
        add(add(&file, "T"), "T1");
        file.SetModified(false);
        fuzz::Check(file.Save(true) == 0);
        saveCounter = file.GetSaveCounter();
        dataFile = fuzz::ReadBytes(folder / "j.kvb");
        journalPath = GetJournalPath(&file);
        file.Close(false);
    }
    int32_t saveCounter = 0;
    std::vector<char> dataFile;
    std::string journalPath;
};

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

CJournalFuzz& Process()
{
    static CJournalFuzz process;
    return process;
}

void PutRecord(std::vector<char>& out, uint8_t kind, const std::vector<BYTE>& payload)
{
    out.push_back(char(kind));
    out.push_back(char(payload.size() & 0xFF));
    out.push_back(char(payload.size() >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
}

// A record's payload as the journal writer makes it: the item (with or without its children),
// then for insertions and moves the parent's GUID and the index.
std::vector<BYTE> Payload(CElementData* item, bool children, const GUID* parent, int32_t index)
{
    CMemFile memory;
    {
        SetWriteVersion(KvbCurrentVersion);
        CKorvaneArchive ar(&memory, CArchive::store);
        if (item) {
            SetSerializeChildren(children ? 1 : 0);
            ar.WriteObject(item);
            SetSerializeChildren(1);
        }
        if (parent)
            ar << *parent << index;
        ar.Close();
        SetWriteVersion(93);
    }
    return memory.Detach();
}

// A change, an insertion, a removal and a move of the items of the saved file.
std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    Process();
    CCollectionData changed, inserted;
    changed.SetGuidRaw(SmallGuid(2));
    changed.SetCaption("A2");
    inserted.SetGuidRaw(SmallGuid(9));
    inserted.SetCaption("New");
    const GUID file = SmallGuid(1), t = SmallGuid(4), removed = SmallGuid(3);
    std::vector<BYTE> removal;
    {
        CMemFile memory;
        CKorvaneArchive ar(&memory, CArchive::store);
        ar << removed;
        ar.Close();
        removal = memory.Detach();
    }
    std::vector<char> all;
    PutRecord(all, JK_CHANGED, Payload(&changed, false, nullptr, 0));
    PutRecord(all, JK_INSERTED, Payload(&inserted, true, &file, 0));
    PutRecord(all, JK_REMOVED, removal);
    PutRecord(all, JK_MOVED, Payload(nullptr, false, &t, 0));
    return {{"seed-all", all}};
}

// Every item once, each child's parent its topic.
void CheckTree(CElementData* element, std::set<CElementData*>& seen)
{
    fuzz::Check(seen.insert(element).second);
    for (int i = 0; i < element->GetChildCount(); ++i) {
        CElementData* child = element->GetChildAt(i);
        fuzz::Check(child != nullptr && child->GetParentElement() == element);
        CheckTree(child, seen);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CJournalFuzz& process = Process();
    fuzz::Begin(data, size);
    for (const auto& entry : fuzz::fs::directory_iterator(process.folder))
        fuzz::fs::remove_all(entry.path());
    fuzz::WriteBytes(process.folder / "j.kvb", process.dataFile.data(), process.dataFile.size());

    // The input as records: a kind byte, a 16-bit payload size, the payload.
    std::vector<uint8_t> journal;
    PutLe32(journal, uint32_t(process.saveCounter));
    PutLe32(journal, uint32_t(KvbCurrentVersion));
    for (size_t at = 0; at + 3 <= size;) {
        const uint8_t kind = data[at] % 6;
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        length = std::min(length, size - at);
        journal.push_back(kind);
        PutLe32(journal, uint32_t(length));
        journal.insert(journal.end(), data + at, data + at + length);
        PutLe32(journal, uint32_t(crc32(0L, data + at, uInt(length))));
        at += length;
    }
    fuzz::WriteBytes(process.journalPath, journal.data(), journal.size());

    CElementData::CurrentElement = nullptr;
    CCollectionData::ClearSpecialTopics();
    {
        CFileData file;
        file.SetPath("j.kvb");
        if (file.LoadWithProgress(OF_NO_CREATE) >= 0) {
            std::set<CElementData*> seen;
            CheckTree(&file, seen);
            fuzz::Check(int(seen.size()) == file.GetSubtreeCount());
        }
        file.Close(false);
    }
    CCollectionData::ClearSpecialTopics();
    return 0;
}
