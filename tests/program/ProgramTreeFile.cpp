/*
 * Loads a data file through the model code and lists the root's direct children, without
 * descending into topics.
 */
#include "ProgramTreeFile.h"

#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"

namespace program_test {

bool ReadTopLevelItems(const std::string& path, std::vector<CTopLevelItem>& items)
{
    // Static, since the thread's context is still set to it after the return.
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        return true;
    }();
    (void)registered;
    // Cleared before loading, so a failed read leaves no earlier items behind.
    items.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray())
        if (child)
            items.push_back({child->GetCaption(), child->AsCollection() != nullptr});
    file.Close(false);
    return true;
}

}  // namespace program_test
