// Random bytes through the readers of clipboard data from other programs, the first byte picking
// the format: a calendar task ("Korvane Event") and a date range's tasks and diary ("Korvane
// Events") in the version the second byte picks, virtual files ("FileGroupDescriptor" and
// "FileContents"), the file manager's copied files and URI lists, the grid's cell blocks and
// spreadsheet tables, and "HTML Format". What reads writes again, and from the second write on
// the bytes stay the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzKinds.h"
#include "FuzzSupport.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalDataTaskList.h"
#include "calendar/DiaryData.h"
#include "calendar_views/DatesClipboard.h"
#include "database/CellLink.h"
#include "document/HtmlClipboard.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"

namespace {

// The second input byte, modulo the 19 entries, picks one: 0 gives 93 and 20 gives 92. Seeds carry
// 0 there, so moving the first entry changes how they are read.
constexpr int kVersions[] = {93, 92, 91, 90, 89, 88, 87, 84, 80, 75, 73, 71, 69, 62, 56, 50, 45, 40, 31};

struct CClipboardFuzz : fuzz::CFuzzProcess
{
    CClipboardFuzz() : fuzz::CFuzzProcess("kv_clipboard_fuzz") { fuzz::RegisterEveryKind(); }
};

// Built on the first call and kept until exit. Both entry points call it, so the kinds are
// registered whichever runs first.
CClipboardFuzz& Process()
{
    static CClipboardFuzz process;
    return process;
}

// Returns a copy, because the bytes belong to the local data source and go with it.
std::vector<BYTE> EventBytes(CTask& task)
{
    COleDataSource source;
    fuzz::Check(task.PutOnDragSource(source));
    const std::vector<BYTE>* bytes = source.GetData(ClipFormats().event);
    fuzz::Check(bytes != nullptr);
    return *bytes;
}

// The version travels on the source beside the data, as the block alone is not enough for the
// reader.
bool ReadEvent(CTask& task, const std::vector<BYTE>& bytes, int version)
{
    COleDataSource source;
    source.CacheGlobalData(ClipFormats().event, bytes);
    PutArchiveVersionOnSource(source, version);
    return task.PasteFromDataObject(source);
}

// Arbitrary bytes may read into a task that is written differently from the input, so neither the
// input nor the first block is compared. Only the second and third writes have to match. Both
// rereads use the current version, whatever version the input was read in.
void Event(const std::vector<BYTE>& bytes, int version)
{
    CTask task;
    if (!ReadEvent(task, bytes, version))
        return;
    const std::vector<BYTE> first = EventBytes(task);
    CTask back;
    fuzz::Check(ReadEvent(back, first, KvbCurrentVersion));
    const std::vector<BYTE> second = EventBytes(back);
    CTask again;
    fuzz::Check(ReadEvent(again, second, KvbCurrentVersion));
    fuzz::Check(EventBytes(again) == second);
}

std::vector<BYTE> WriteDates(const CCalDate& start, const CTaskList& tasks, const CDiaryArray& diary)
{
    // Borrowed pointers: the entries stay with the diary, which has to outlive the call.
    std::vector<const COneDayDiaryEntry*> entries;
    for (int i = 0; i < diary.GetSize(); ++i)
        entries.push_back(diary.GetAt(i));
    std::vector<BYTE> out;
    fuzz::Check(WriteDatesBlock(start, tasks, entries, out));
    return out;
}

void Dates(const std::vector<BYTE>& bytes, int version)
{
    CCalDate start;
    CTaskList tasks;
    CDiaryArray diary;
    // A refused block must leave nothing behind, even if some tasks or diary days had been read
    // before the damage was met.
    if (!ReadDatesBlock(bytes, version, start, tasks, diary)) {
        fuzz::Check(tasks.GetCount() == 0 && diary.GetSize() == 0);
        return;
    }
    const std::vector<BYTE> first = WriteDates(start, tasks, diary);
    CCalDate backStart;
    CTaskList backTasks;
    CDiaryArray backDiary;
    fuzz::Check(ReadDatesBlock(first, KvbCurrentVersion, backStart, backTasks, backDiary));
    // Counts must already agree after the first round trip, although the bytes are compared only
    // from the second write on.
    fuzz::Check(backTasks.GetCount() == tasks.GetCount() && backDiary.GetSize() == diary.GetSize());
    const std::vector<BYTE> second = WriteDates(backStart, backTasks, backDiary);
    CCalDate againStart;
    CTaskList againTasks;
    CDiaryArray againDiary;
    fuzz::Check(ReadDatesBlock(second, KvbCurrentVersion, againStart, againTasks, againDiary));
    fuzz::Check(WriteDates(againStart, againTasks, againDiary) == second);
}

// The descriptor is the input; the contents of index i start i * 7 bytes into it.
void VirtualFiles(const std::vector<BYTE>& bytes, int contentCount)
{
    COleDataSource source;
    source.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), bytes);
    const UINT contents = RegisterClipboardFormat("FileContents");
    // The number of contents is independent of how many files the descriptor names, so the reader
    // also meets files with no contents.
    for (int i = 0; i < contentCount; ++i) {
        // The start is held to the end of the input: with 10 bytes, index 1 starts at 7 and index
        // 2 at 10, which offers an empty block instead of running past the end.
        const size_t from = std::min(bytes.size(), size_t(i) * 7);
        source.CacheGlobalData(contents, std::vector<BYTE>(bytes.begin() + std::ptrdiff_t(from), bytes.end()), i);
    }
    std::vector<CVirtualFile> files;
    std::string cause;
    // Refusal has to come with a reason and an empty list.
    if (!ReadVirtualFiles(source, files, cause)) {
        fuzz::Check(files.empty() && !cause.empty());
        return;
    }
    // Names come from another program and may end up as file names, so none may hold a separator
    // or stand for a directory.
    for (const CVirtualFile& file : files)
        fuzz::Check(!file.name.empty() && file.name != "." && file.name != ".." &&
                    file.name.find('/') == std::string::npos && file.name.find('\\') == std::string::npos);
    COleDataSource offered;
    OfferVirtualFiles(offered, files);
    std::vector<CVirtualFile> back;
    fuzz::Check(ReadVirtualFiles(offered, back, cause) && back.size() == files.size());
    // The comparison allows for the cut: a name of 300 characters comes back as its first 259,
    // while the bytes must return in full.
    for (size_t i = 0; i < files.size(); ++i)
        fuzz::Check(back[i].name == files[i].name.substr(0, 259) && back[i].bytes == files[i].bytes); // names cut to 259
}

void CopiedFiles(const std::string& text)
{
    std::vector<std::string> paths;
    bool cut = false;
    std::string cause;
    if (ReadGnomeCopiedFiles(text, paths, cut, cause)) {
        fuzz::Check(!paths.empty());
        std::vector<std::string> back;
        // The heading is built from the flag before the call starts, so passing the same variable
        // to receive the new value does no harm.
        fuzz::Check(ReadGnomeCopiedFiles((cut ? "cut\n" : "copy\n") + MakeUriList(paths), back, cut, cause));
        fuzz::Check(back == paths);
    } else {
        fuzz::Check(paths.empty() && !cause.empty());
    }
    // The same text is also tried as a plain URI list, whether or not it was accepted above.
    std::vector<std::string> listed, urls;
    SplitUriList(text, listed, urls);
    for (const std::string& path : listed)
        fuzz::Check(!path.empty() && path[0] == '/' && path.find('\0') == std::string::npos);
    std::vector<std::string> back, backUrls;
    // Only local paths were written, so no other address may turn up when the list is split again.
    SplitUriList(MakeUriList(listed), back, backUrls);
    fuzz::Check(back == listed && backUrls.empty());
}

// A table as the clipboard carries it: a line break inside a cell as a line feed, each row
// ended by CR LF.
std::string TableText(const std::vector<std::vector<std::string>>& rows, const std::string& lineBreak)
{
    std::string text;
    // Rows are converted one at a time so that a line feed can be put after each.
    for (const std::vector<std::string>& row : rows) {
        std::string line;
        CellTableToText({row}, line, lineBreak);
        text += line + '\n';
    }
    return text;
}

// The grid's own blocks keep a line break in a cell as CR, other programs' tables as CR LF.
void CellTable(const std::string& text, bool own)
{
    const std::string lineBreak = own ? "\r" : "\r\n";
    std::vector<std::vector<std::string>> rows;
    if (!TextToCellTable(text, rows, lineBreak))
        return;
    fuzz::Check(!rows.empty());
    const std::string first = TableText(rows, lineBreak);
    std::vector<std::vector<std::string>> back;
    fuzz::Check(TextToCellTable(first, back, lineBreak));
    const std::string second = TableText(back, lineBreak);
    std::vector<std::vector<std::string>> again;
    // The table is compared from the second reading on; the first may still differ from what the
    // input gave.
    fuzz::Check(TextToCellTable(second, again, lineBreak) && again == back);
    fuzz::Check(TableText(again, lineBreak) == second);
}

void HtmlFormat(const std::string& data)
{
    std::string page, address;
    if (!ReadHtmlFormat(data, page, address))
        return;
    fuzz::Check(!page.empty());
    std::string again, againAddress;
    // The page just found is fed back in as if it were clipboard data. Its result is not checked;
    // the call only gives the reader another shape of input.
    ReadHtmlFormat(page, again, againAddress);
}

std::vector<char> Bytes(const std::vector<BYTE>& bytes, char mode, char version)
{
    // The two leading bytes mirror what LLVMFuzzerTestOneInput strips off: the reader to use, then
    // its version or count.
    std::vector<char> seed{mode, version};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

std::vector<char> Bytes(const std::string& text, char mode)
{
    // Text readers ignore the second byte, so it is simply 0.
    std::vector<char> seed{mode, 0};
    seed.insert(seed.end(), text.begin(), text.end());
    return seed;
}

// Blocks the program's own writers make.
std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    std::vector<std::pair<std::string, std::vector<char>>> seeds;
    CTask task;
    task.SetText("Dentist\rbring the card");
    task.SetTimes(CTime(2026, 3, 14, 9, 30, 0), CTime(2026, 3, 14, 10, 0, 0));
    seeds.emplace_back("seed-event", Bytes(EventBytes(task), 0, 0));

    CTaskList tasks;
    tasks.InsertSorted(new CTask(task));
    CDiaryArray diary;
    diary.SetText(CCalDate(15, 3, 2026), "A diary line");
    // CCalDate takes the day first, while CTime above starts with the year.
    seeds.emplace_back("seed-events", Bytes(WriteDates(CCalDate(14, 3, 2026), tasks, diary), 1, 0));

    const std::vector<BYTE> descriptor = MakeFileGroupDescriptor({{"notes.txt", "0123456789"}, {"b.bin", "x"}});
    // Mode 2 with a second byte of 2 offers two contents, one for each file in the descriptor.
    seeds.emplace_back("seed-virtual-files", Bytes(descriptor, 2, 2));
    seeds.emplace_back("seed-copied-files", Bytes("copy\n" + MakeUriList({"/tmp/a b.txt", "/home/u/%x"}), 3));
    // Mode 4 reads with CR as the break inside a cell and mode 5 with CR LF, so each table is
    // written with the break its mode expects.
    seeds.emplace_back("seed-grid-cells", Bytes(TableText({{"Name", "Size"}, {"a\rb", "12"}, {"", "3.5"}}, "\r"), 4));
    seeds.emplace_back("seed-table", Bytes(TableText({{"x", "y"}, {"1", "2\r\n3"}}, "\r\n"), 5));
    const std::string fragment = "<b>bold</b> text";
    const std::string html = "<html><body><!--StartFragment-->" + fragment + "<!--EndFragment--></body></html>";
    char header[256];
    const int headerSize = 105 + 44;
    std::snprintf(header, sizeof header,
                  "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\nEndFragment:%010d\r\n"
                  "SourceURL:http://example.org/\r\n",
                  headerSize, headerSize + int(html.size()), headerSize + 32,
                  headerSize + 32 + int(fragment.size()));
    seeds.emplace_back("seed-html-format", Bytes(std::string(header) + html, 6));
    return seeds;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Has to come before MakeSeeds, whose tasks and diary go through the program's own writers.
    Process();
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Process();
    fuzz::Begin(data, size);
    // Both choosing bytes are needed; with exactly two the readers get an empty block.
    if (size < 2)
        return 0;
    const std::vector<BYTE> bytes(data + 2, data + size);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const int version = kVersions[data[1] % std::size(kVersions)];
    // A first byte of 9 gives 2 and so the virtual files; the default is reached only by remainder
    // 6.
    switch (data[0] % 7) {
    case 0: Event(bytes, version); break;
    case 1: Dates(bytes, version); break;
    // Here the second byte sets the number of contents, 0 to 4, instead of a version.
    case 2: VirtualFiles(bytes, data[1] % 5); break;
    case 3: CopiedFiles(text); break;
    case 4: CellTable(text, true); break;
    case 5: CellTable(text, false); break;
    default: HtmlFormat(text); break;
    }
    // Runs after whichever reader was chosen, so that state left by one input doesn't change how
    // the next is read.
    fuzz::ResetReadGlobals();
    return 0;
}
