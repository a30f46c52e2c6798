// The data files of the Syncbase window test: Syncbases written into a file and read back.
#include "SyncProgramFiles.h"

#include <algorithm>

#include "ProgramFixtureFiles.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace program_test {

namespace {

// Builds Syncbases of notes from the model's classes, appends them to a data file, and flattens
// the Syncbases of such a file into strings a test can compare. The file at the given path is all
// that the writing and the reading function share. Reading keeps the child order, so SortedNotes
// is there for comparing bases whose notes may stand in different orders.
CDocData* Note(const std::string& caption, const std::string& text)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->InsertTextAt(0, text);
    return note;
}

} // namespace

// The top-level Syncbases of the file: caption, then their notes as "caption=text" joined by ";".
bool ReadSyncbases(const std::string& path, std::vector<std::pair<std::string, std::string>>& bases)
{
    PrepareModel();
    bases.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0) return false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (!topic || !topic->IsSyncbase()) continue;
        std::string notes;
        for (int i = 0; i < topic->GetChildCount(0); ++i) {
            CElementData* item = topic->GetChild(i, 0);
            // An item that is no document reads as empty text. The loop below takes \x17 and \r
            // off the end only, so "draft\r\x17" compares as "draft" while the same characters
            // further in stay.
            std::string text = item->AsDocument() ? item->AsDocument()->GetTextRef() : std::string();
            while (!text.empty() && (text.back() == '\x17' || text.back() == '\r')) text.pop_back();
            notes += item->GetCaption() + "=" + text + ";";
        }
        bases.emplace_back(topic->GetCaption(), notes);
    }
    file.Close(false);
    return true;
}

// A Syncbase "Shared" with the notes, appended to the file.
bool AppendSyncbase(const std::string& path, const std::vector<std::pair<std::string, std::string>>& notes)
{
    PrepareModel();
    CCollectionData base;
    base.SetCaption("Shared");
    base.CreateSyncBase();
    for (const auto& [caption, text] : notes)
        if (base.AppendChild(Note(caption, text)) != 0) return false;
    return AppendElementToFile(path, &base) == 0;
}

std::string SortedNotes(std::string notes)
{
    std::vector<std::string> parts;
    // A part counts only when a ';' ends it, so anything after the last one is dropped.
    // "plan=draft;call=Ann;" gives "plan=draft" and "call=Ann", which come out as
    // "call=Ann;plan=draft;".
    for (size_t start = 0, end; (end = notes.find(';', start)) != std::string::npos; start = end + 1)
        parts.push_back(notes.substr(start, end - start));
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const std::string& part : parts) out += part + ";";
    return out;
}



} // namespace program_test
