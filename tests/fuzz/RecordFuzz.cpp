// Random bytes as the own record of an item of any kind the program makes (calendars, tasks,
// attachments, images, OLE objects, folder links, Recycle Bins, shortcuts, web pages, reports,
// charts, dividers, grid headers, forms and their fields, newsgroups, news articles, ...): the
// first byte picks the kind, the second the version it is read in. What reads must write as a
// portable archive that reads back, and from the second write on the bytes stay the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/DividerData.h"
#include "attachments/FileLinkData.h"
#include "attachments/GridHeader.h"
#include "attachments/RecycleBin.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalTaskData.h"
#include "forms/FieldData.h"
#include "grid/EReport.h"
#include "html/HtmlData.h"
#include "database/DatabaseData.h"
#include "document/DocAttachments.h"
#include "grid/Diagram.h"
#include "platform/File.h"
#include "topics/ElementFactory.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"
#include "sync/CDKSyncInfo.h"

namespace {

constexpr int kVersions[] = {93, 92, 91, 90, 89, 88, 87, 84, 83, 82, 80, 75, 73, 71, 62, 60, 56, 52, 50, 49, 45, 40};

struct CRecordFuzz : fuzz::CFuzzProcess
{
    CRecordFuzz() : fuzz::CFuzzProcess("kv_record_fuzz")
    {
        fuzz::RegisterEveryKind();
        // The data file is left out: its record names a file of its own.
        for (int code = 1; code < 256; ++code)
            if (code != ET_FILE && IsCreatableCode(code))
                codes.push_back(code);
    }
    std::vector<int> codes;
};

CRecordFuzz& Process()
{
    static CRecordFuzz process;
    return process;
}

void Forget(CElementData* element)
{
    CUndoSuspender suspend(true);
    delete element;
}

// Empty when the item could not be written (an OLE object without its object).
std::vector<BYTE> WritePortable(CElementData* element)
{
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        try {
            WritePortableElementArchive(ar, element);
            ar.Close();
        } catch (const CException&) {
            ar.Abort();
            return {};
        }
    }
    return file.Detach();
}

CElementData* ReadPortable(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CKorvaneArchive ar(&file, CArchive::load);
    CElementData* element = ReadPortableElementArchive(ar);
    ar.Abort();
    return element;
}

CElementData* ReadRecord(int code, const uint8_t* data, size_t size, int version)
{
    CElementData* element = CreateElementOfType(code);
    if (!element)
        return nullptr;
    const int previous = GetReadVersion();
    SetReadVersion(version);
    CMemFile file(data, size);
    bool ok = true;
    {
        CKorvaneArchive ar(&file, CArchive::load);
        try {
            element->Serialize(ar);
        } catch (const CException&) {
            ok = false;
        }
        ar.Abort();
    }
    SetReadVersion(previous);
    if (!ok) {
        Forget(element);
        return nullptr;
    }
    return element;
}

// The handheld tables a handheld address book keeps: an Address Book table with a category and
// a record under two keys, a Datebook table with a repeating event.
CCDKSyncInfo* HandheldTables()
{
    auto* tables = new CCDKSyncInfo;
    auto* addresses = new CCDKAddrTable;
    auto manager = std::make_unique<CPCategoryMgr>();
    manager->AddUnfiled();
    manager->Add(CPCategory(1, 129, "Business"));
    addresses->SetCategoryMgr(std::move(manager));
    CAddressRecord address;
    address.SetID(7);
    address.SetLastName("Lee");
    address.SetPhone(0, "555");
    addresses->AddAddressRecordCopy(address);
    tables->SetAt(1, addresses);
    tables->SetAt(2, addresses);
    auto* dates = new CCDKDateTable;
    CDateRecord event;
    event.SetID(9);
    event.SetDescription("Weekly");
    event.SetRepeatType(CDateRecord::repeatWeekly);
    event.SetWeekdayMask(0x2A);
    event.SetExceptions({1700086400});
    dates->AddDateRecordCopy(event);
    tables->SetAt(3, dates);
    return tables;
}

// What a seed item holds beside its caption: a note a formatted text and an attached file, a
// form, report or database two fields with values, a database a chart and handheld tables too,
// a web page its addresses and an offline copy.
void Fill(CElementData* element)
{
    if (CCollectionData* topic = element->AsCollection()) {
        if (CElementData* name = topic->NewStringField(false, "Name"))
            name->AsDocument()->SetText("\x01" "F12-B:Arial\x02" "Ann Lee\x17", false);
        if (CElementData* due = topic->NewDateField(false, "Due"))
            due->AsDocument()->SetText("3/14/2025\x17", false);
        // A calendar two tasks: an hour with a formatted text and a day's tickler.
        if (CCalendarData* calendar = element->AsCalendar()) {
            auto* meeting = new CTask(CTime(1700000000), CTime(1700003600));
            meeting->SetText("\x01" "F12-B:Arial\x02" "Meet Ann");
            calendar->AddTask(meeting, false);
            auto* tickler = new CTask(CTime(1700086400), CTime(1700086400));
            tickler->SetText("Call Bob");
            tickler->SetFlags(tickler->GetFlags() | TF_TICKLER);
            calendar->AddTask(tickler, false);
        }
        if (CDatabaseData* grid = dynamic_cast<CDatabaseData*>(element))
            if (auto* charts = dynamic_cast<CDiagramList*>(grid->EnsureChartList())) {
                auto* chart = new CDiagramData;
                chart->SetSeries(0, CDiagramData::CGraph{1, 1, 0, 2});
                chart->SetWindowRect(RECT{10, 10, 200, 120});
                charts->AddChart(chart);
            }
        // A database as the handheld address book, with the tables it keeps in its record.
        if (CDatabaseData* database = dynamic_cast<CDatabaseData*>(element); database && !g_pHandheldAddressBook) {
            g_pHandheldAddressBook = database;
            database->SetAttachedObject(HandheldTables());
        }
    } else if (auto* item = dynamic_cast<CCalTaskData*>(element)) {
        // A task item holds its task: an hour with a formatted text.
        auto* task = new CTask(CTime(1700000000), CTime(1700003600));
        task->SetText("\x01" "F12-B:Arial\x02" "Meet Ann");
        item->SetTask(task, true);
    } else if (auto* page = dynamic_cast<CHtmlData*>(element)) {
        const std::string address = "http://example.org/index.html";
        page->SetInitialURL(address);
        page->SetCurrentURL(address);
        page->SetHistory({address, "http://example.org/a.html"});
        const fuzz::fs::path saved = fuzz::fs::temp_directory_path() / ("kv_record_seed_" + std::to_string(getpid()) + ".html");
        const std::string html = "<html><head><title>Seed</title></head><body><p>Offline <b>copy</b></p></body></html>";
        fuzz::WriteBytes(saved, html.data(), html.size());
        page->StoreOfflineCopy(address, saved.string());
        std::error_code ignored;
        fuzz::fs::remove(saved, ignored);
    } else if (CDocData* note = element->AsDocument(); note && !element->AsField()) {
        note->SetText("First \x01" "F12-B:Arial\x02" "line\rsecond\x17", false);
        if (IDocAttachmentList* list = note->EnsureAttachments())
            list->AddVirtualFile("notes.txt", "attached bytes", false);
    }
}

// One seed a kind: a new item with a caption, its record in the current version.
std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds(const std::vector<int>& codes)
{
    std::vector<std::pair<std::string, std::vector<char>>> seeds;
    for (size_t i = 0; i < codes.size(); ++i) {
        CElementData* element = CreateElementOfType(codes[i]);
        if (!element)
            continue;
        element->SetCaption("Seed " + std::to_string(codes[i]));
        Fill(element);
        CMemFile file;
        bool written = true;
        {
            CKorvaneArchive ar(&file, CArchive::store);
            try {
                element->Serialize(ar);
                ar.Close();
            } catch (const CException&) {
                written = false; // a new OLE object has no object to write
                ar.Abort();
            }
        }
        const std::vector<BYTE> record = file.Detach();
        if (!written) {
            Forget(element);
            continue;
        }
        std::vector<char> seed{char(i), 0};
        seed.insert(seed.end(), record.begin(), record.end());
        seeds.emplace_back("seed-kind-" + std::to_string(codes[i]), std::move(seed));
        Forget(element);
        fuzz::ResetReadGlobals();
    }
    return seeds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds(Process().codes));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRecordFuzz& process = Process();
    fuzz::Begin(data, size);
    if (size < 2)
        return 0;
    const int code = process.codes[data[0] % process.codes.size()];
    const int version = kVersions[data[1] % std::size(kVersions)];

    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    CElementData* element = ReadRecord(code, data + 2, size - 2, version);
    fuzz::ResetReadGlobals();
    if (!element)
        return 0;
    fuzz::CheckNoteTexts(element);

    // Reading normalises some fields once; from the second write on the bytes stay the same.
    // Each item is gone before its record is read back, as a paste that replaces it, so that
    // the ids it holds (selector files, attachments) are free again.
    const std::vector<BYTE> first = WritePortable(element);
    const bool written = TopicsHost().dataFiles.Get().GetArchiveErrorCode() == 0 && !first.empty();
    Forget(element);
    fuzz::ResetReadGlobals();
    if (written) {
        CElementData* back = ReadPortable(first);
        fuzz::Check(back != nullptr);
        fuzz::ResetReadGlobals();
        const std::vector<BYTE> second = WritePortable(back);
        fuzz::Check(!second.empty());
        const std::string backOutline = fuzz::Describe(back);
        Forget(back);
        fuzz::ResetReadGlobals();
        CElementData* again = ReadPortable(second);
        fuzz::Check(again != nullptr);
        fuzz::ResetReadGlobals();
        const std::vector<BYTE> third = WritePortable(again);
        if (third != second)
            fuzz::ExplainChange(code, version, second, third, backOutline, fuzz::Describe(again));
        fuzz::Check(third == second);
        Forget(again);
        fuzz::ResetReadGlobals();
    }
    return 0;
}
