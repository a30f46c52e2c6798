// The data files of the workgroup window tests: master files, Workgroup Syncbases and their notes.
#include "WorkgroupProgramFiles.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ProgramFixtureFiles.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "document/DocData.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/CollData.h"

namespace program_test {

namespace {

// Run at the start of the functions below that may meet a Workgroup Syncbase. PrepareModel runs on
// every call, while the static initialiser lets the registration run once per process, however
// many files a test opens.
void PrepareWorkgroupModel()
{
    PrepareModel();
    static const bool registered = [] {
        RegisterWorkgroupSyncBases();
        return true;
    }();
    (void)registered;
}

CDocData* NewNote(const std::string& caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    // The caption doubles as the text, so one string identifies the note in both places.
    note->InsertTextAt(0, caption);
    return note;
}

} // namespace

bool AppendWorkgroupSyncbase(const std::string& path, const std::string& caption, const std::string& master,
                             const std::string& note, bool syncOnExit)
{
    PrepareWorkgroupModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    auto* item = new CWorkgroupSyncBase;
    item->SetCaption(caption);
    item->SetMasterPath(master);
    item->SetSyncOnExit(syncOnExit);
    // A master for which FromUrl yields nothing keeps just the path set above. Passive mode has to
    // be set before the move, which leaves remote empty.
    if (auto remote = CRemoteFile::FromUrl(master)) {
        remote->m_bPassiveMode = 1;
        item->SetRemoteDescription(std::move(remote));
    }
    bool added = file.AppendChild(item) >= 0;
    // Once appended, the item belongs to the file's tree, so it is deleted here only when the
    // append was refused. CreateSyncBase runs only if the item has no sync item yet, and 1 is its
    // success value.
    if (!added)
        delete item;
    else if (!item->GetSyncItem())
        added = item->CreateSyncBase() == 1;
    if (added)
        added = item->AppendChild(NewNote(note)) >= 0;
    if (added) {
        file.SetChanged(true, false);
        added = file.Save(true) >= 0;
    }
    file.Close(false);
    return added;
}

// A file without a matching Syncbase gives "", the same as a Syncbase without notes; only a failed
// load gives "<unreadable>".
std::string ReadSyncbaseNotes(const std::string& path, const std::string& caption)
{
    PrepareWorkgroupModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return "<unreadable>";
    std::vector<std::string> captions;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (!topic || !topic->IsSyncbase() || topic->GetCaption() != caption)
            continue;
        for (int i = 0; i < topic->GetChildCount(0); ++i)
            captions.push_back(topic->GetChild(i, 0)->GetCaption());
        // Only the first Syncbase with the caption counts; later ones of the same name are not
        // read.
        break;
    }
    file.Close(false);
    // Sorting frees the result from the order in the file: notes "plan" and "draft" give
    // "draft,plan".
    std::sort(captions.begin(), captions.end());
    std::string out;
    for (const std::string& caption : captions)
        out += (out.empty() ? "" : ",") + caption;
    return out;
}

bool NewDataFile(const std::string& path)
{
    PrepareModel();
    CFileData file;
    // A negative code means failure. Save replaces the code of CreateNew, so the result covers
    // both steps, and Close runs either way.
    int32_t code = file.CreateNew(true, path);
    if (code >= 0) {
        file.SetChanged(true, false);
        code = file.Save(true);
    }
    file.Close(false);
    return code >= 0;
}

std::string SavedCurrentCaption(const std::string& path)
{
    PrepareWorkgroupModel();
    // The first item read with the mark becomes current when none is.
    CElementData::CurrentElement = nullptr;
    // A copy: the running program keeps its file open.
    const std::string copy = path + ".read.kvb";
    std::error_code error;
    if (!std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error))
        return "<unreadable>";
    std::string caption = "<unreadable>";
    {
        CFileData file;
        file.SetPath(copy);
        if (file.LoadWithProgress(OF_NO_CREATE) == 0) {
            const CElementData* current = CElementData::CurrentElement;
            // The file is itself an element, so it can be the current one; comparing addresses
            // tells it from an item.
            caption = !current ? "<none>" : current == &file ? "<root>" : current->GetCaption();
        }
        // CurrentElement is global and may point into this file, so it is cleared before the file
        // closes and goes out of scope. The block also ends the file object before its copy is
        // removed.
        CElementData::CurrentElement = nullptr;
        file.Close(false);
    }
    std::filesystem::remove(copy, error);
    return caption;
}

bool AddNoteToSyncbase(const std::string& path, const std::string& syncbase, const std::string& caption,
                       const std::string& text)
{
    PrepareWorkgroupModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool added = false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (!topic || !topic->IsSyncbase() || topic->GetCaption() != syncbase)
            continue;
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->InsertTextAt(0, text);
        added = topic->AppendChild(note) >= 0;
        if (!added)
            delete note;
        break;
    }
    // With no matching Syncbase, or a refused note, added is still false and the file is closed
    // without being saved.
    if (added) {
        file.SetChanged(true, false);
        added = file.Save(true) >= 0;
    }
    file.Close(false);
    return added;
}

} // namespace program_test
