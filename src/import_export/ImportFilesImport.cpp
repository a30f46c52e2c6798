// The files chosen in the import-files dialog imported into a topic, one undo step.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "import_export/FileImport.h"
#include "import_export/ImportExportHost.h"
#include "topics/CollData.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoImport = 86;

bool IsExistingFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// Returns FT_UNKNOWN without a target or when the dialog is cancelled, otherwise the file type in
// use at the end, even if no item was made.
int ImportWithImportFilesDialog(CCollectionData* target)
{
    std::vector<std::string> paths;
    if (!target || !ImportExportHost().importDialogs.Get().ChooseFilesInFolders(paths))
        return FT_UNKNOWN;
    int type = FT_UNKNOWN;
    CElementData* last = nullptr;
    {
        // This block ends the sort suspension and the wait cursor before the finished topic is
        // sorted and an item made current below.
        CSortSuspender unsorted;
        BeginUndoStep();
        COurWaitCursor wait("Importing...", 0, static_cast<uint32_t>(paths.size()));
        for (const std::string& path : paths) {
            // A path that is gone or is no regular file is passed over without a question, but
            // still counts as progress.
            if (IsExistingFile(path)) {
                if (type == FT_UNKNOWN)
                    type = GetImportFileType(path);
                CElementData* item = type == FT_UNKNOWN ? nullptr : ImportFileAsType(target, path, type, false);
                if (item) {
                    RecordUndo(item, kUndoImport);
                    last = item;
                } else if (!AskYesNo(path + "\n\nCould not import the file into the current Topic.\nContinue?",
                                     Msg::IconExclamation)) {
                    // The break skips the progress step at the loop's end, so it is taken here.
                    // EndUndoStep still runs, and items already imported stay.
                    StepStatusProgress(1);
                    break;
                }
            }
            StepStatusProgress(1);
        }
        EndUndoStep();
    }
    // Nothing was imported, so there is nothing to sort or make current.
    if (!last)
        return type;
    if (target->BlocksReorder())
        ApplyAutoSort(target, false);
    if (target->IsBelowRoot() || target == CElementModel::GetRootFile())
        last->MakeCurrent(false, false, 0);
    return type;
}
