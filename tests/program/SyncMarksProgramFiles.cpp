// The sync state of a data file's Syncbases: identities, histories and the items' state marks.
#include "SyncMarksProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/SyncItem.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace program_test {

// Loads the data file through the model and turns each top-level collection whose sync record is a
// root into one state, in file order. Callers can therefore match states by index between two
// reads of the same file.
bool ReadSyncbaseStates(const std::string& path, std::vector<CSyncbaseState>& bases)
{
    PrepareModel();
    bases.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0) return false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        const CSyncItem* root = topic ? SyncRecordOf(topic) : nullptr;
        if (!root || !root->IsRoot()) continue;
        CSyncbaseState state;
        state.caption = topic->GetCaption();
        state.syncBaseId = root->syncBaseId;
        state.historyEntries = root->history.size();
        for (int i = 0; i < topic->GetChildCount(0); ++i) {
            CElementData* item = topic->GetChild(i, 0);
            const CSyncItem* record = SyncRecordOf(item);
            // The mask leaves 0 to 15, so the 99 written for an item without a sync record cannot
            // be mistaken for real marks. Marks of 0x14 on "call" read "call!4;".
            state.items += item->GetCaption() + "!" + std::to_string(record ? record->marks & 0xF : 99) + ";";
        }
        bases.push_back(state);
    }
    file.Close(false);
    return true;
}

} // namespace program_test
