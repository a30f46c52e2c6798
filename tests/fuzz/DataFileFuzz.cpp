// Random bytes as a data file, loaded the way the program loads one. A failed load leaves the data
// folder byte-identical; a tree that loads saves, and the saved file loads to the same tree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "datafiles/FileError.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"

namespace {

// One fixture, reached through Process(), owns the folder that seed making and fuzz runs share.
// Seeds are saved there before the first input; each input then empties the folder, becomes
// fuzz.kvb and is loaded, and a tree that loads is saved, closed and loaded again for comparison.
struct CDataFileFuzz : fuzz::CFuzzProcess
{
    CDataFileFuzz() : fuzz::CFuzzProcess("kv_datafile_fuzz")
    {
        fuzz::RegisterEveryKind();
    }
};

// Built on the first call. MakeSeeds calls it before creating an element, so the kinds are
// registered by then.
CDataFileFuzz& Process()
{
    static CDataFileFuzz process;
    return process;
}

// A database of three columns of different kinds and four records, one sorted away from its
// storage order, so that the map, the record headers and every column's cells are in the seed.
CDatabaseData* MakeSeedDatabase()
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Table");
    database->AddColumn(FK_DATE, "Due", false);
    database->AddColumn(FK_NUMERIC, "Count", false);
    database->AddColumn(FK_TEXT, "Name", false);
    database->AddRecords(4, false);
    const char* names[] = {"pear", "apple", "fig", ""};
    const char* counts[] = {"3", "12", "", "7"};
    for (int i = 0; i < 4; ++i) {
        // Cell texts are addressed by cell index, not by record number, so the number is
        // translated first.
        const int cell = database->GetRecordCellIndex(i);
        database->GetColumn(2)->SetCellText(cell, names[i]);
        database->GetColumn(1)->SetCellText(cell, counts[i]);
    }
    database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(0), "3/14/2025");
    database->GetRecord(1)->SetAttributesRaw(database->GetRecord(1)->GetAttributes() | Attr::Bookmark);
    // Comes after the names are set, since it sorts by them; pear, apple, fig and "" stand in
    // neither ascending nor descending order.
    database->GetRecordMap().Sort(database, "Name", true);
    return database;
}

// A small file of the program's own in each body form.
std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    const fuzz::fs::path folder = Process().folder;
    std::vector<std::pair<std::string, std::vector<char>>> seeds;
    const struct
    {
        const char* name;
        uint32_t flags;
    } kinds[] = {{"seed-plain.kvb", 0}, {"seed-compressed.kvb", FDF_COMPRESSED}};
    for (const auto& kind : kinds) {
        CFileData file;
        file.SetCaption("Seed");
        // A form that cannot be created or saved just gives no seed; the other is still tried.
        if (file.CreateNew(true, kind.name) != 0)
            continue;
        file.SetFileFlag(kind.flags, true);
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic");
        topic->AppendChild(CreateElementOfType(ET_NOTE));
        topic->AppendChild(CreateElementOfType(ET_FILE_LINK));
        topic->AppendChild(MakeSeedDatabase());
        file.AppendChild(topic);
        // A second topic without children puts the empty case in the seed too.
        file.AppendChild(new CCollectionData);
        file.SetModified(false);
        if (file.Save(true) == 0)
            seeds.emplace_back(kind.name, fuzz::ReadBytes(folder / kind.name));
        file.Close(false);
    }
    return seeds;
}

// Starts at the file's children, so a difference in the file's own caption or flags does not show.
std::vector<std::string> OutlineOf(CFileData& file)
{
    std::vector<std::string> lines;
    for (int i = 0; i < file.GetChildCount(); ++i)
        fuzz::Outline(file.GetChildAt(i), 1, lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{

    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDataFileFuzz& process = Process();
    fuzz::Begin(data, size);
    // Leftovers of the seeds or of an earlier input would otherwise enter the folder image and
    // could affect this load.
    for (const auto& entry : fuzz::fs::directory_iterator(process.folder))
        fuzz::fs::remove_all(entry.path());
    fuzz::WriteBytes(process.folder / "fuzz.kvb", data, size);
    const auto before = fuzz::FolderImage(process.folder);

    // This state is static and outlives a run, so it is reset before the load.
    CElementData::CurrentElement = nullptr;
    CCollectionData::ClearSpecialTopics();
    CFileData file;
    file.SetPath("fuzz.kvb");
    const int32_t code = file.LoadWithProgress(OF_NO_CREATE);
    if (code < 0) {
        // Compared before Close, so that only the load is judged.
        fuzz::Check(fuzz::FolderImage(process.folder) == before);
        file.Close(false);
        return 0;
    }
    // Taken as strings, so it outlasts the Close that precedes the second load.
    const std::vector<std::string> loaded = OutlineOf(file);
    file.SetModified(false);
    // A refused save is not a failure here; the comparison is skipped.
    if (file.Save(true) == 0) {
        fuzz::Check(file.Close(false));
        CCollectionData::ClearSpecialTopics();
        fuzz::Check(file.LoadWithProgress(OF_NO_CREATE) >= 0);
        fuzz::Check(OutlineOf(file) == loaded);
    }
    file.Close(false);
    CCollectionData::ClearSpecialTopics();
    return 0;
}
