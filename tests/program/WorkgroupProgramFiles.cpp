// The data files of the workgroup window test: a note put into a master Syncbase.
#include "WorkgroupProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "topics/CollData.h"

namespace program_test {

bool AddNoteToSyncbase(const std::string& path, const std::string& syncbase, const std::string& caption,
                       const std::string& text)
{
    PrepareModel();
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
    if (added) {
        file.SetChanged(true, false);
        added = file.Save(true) >= 0;
    }
    file.Close(false);
    return added;
}

} // namespace program_test
