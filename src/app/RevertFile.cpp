#include "app/RevertFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/AppHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"

namespace {

constexpr int kRevertHelpTopic = 169;
constexpr uint32_t kExternalOpen = 1u << 22;  // the bound file is attached

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Path, size, date and time of a file, as the question lists it.
std::string DescribeFile(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return path + "\n";
    CCalDate date;
    date.SetFromTime(info.st_mtime);
    const long long size = std::min<long long>(info.st_size, 0x7FFFFFFF);
    return path + "\n" + FormatWithThousands(static_cast<int>(size)) + " bytes\n" + FormatDate(date, false) + " at " +
           FormatTimeOfDay(info.st_mtime) + "\n";
}

} // namespace

RevertOutcome RevertFile(CElementData* active)
{
    LogUserAction("Revert File-Topic");
    if (!active)
        return RevertOutcome::Nothing;
    if (active->HasState(State::ExternalInForce)) {
        LogUserAction(("Reopen... Element name \"" + active->GetCaption() + "\"").c_str());
        active->LoadExternalFile();
        return RevertOutcome::ExternalReloaded;
    }
    CFileData* file = active->GetFileData();
    if (!file || !file->IsLoaded())
        return RevertOutcome::Nothing;
    if (file->IsReadOnlyMode()) {
        ElementsHost().application.Get().Beep();
        return RevertOutcome::Beeped;
    }

    CElementLocker lock(file);
    lock.Lock();
    const std::string path = file->GetFullPath();
    // Only the data file itself is offered: loading an item from its backup or salvage copy in
    // place of its own file is not possible yet.
    if (!FileExists(path)) {
        FoundationHost().messages.Get().ShowMessage(path + "\nNeither the original file nor any other files could be found.",
                                     Msg::Ok | Msg::IconStop);
        TraceOut("Revert data file: none found!\n");
        return RevertOutcome::NotFound;
    }
    const std::string question =
        "Revert to ...\n\n" + DescribeFile(path) + "\nWARNING: This operation cannot be undone!";
    const std::vector<CMessageButton> buttons = {
        {"&KVB", Msg::IdYes, false},
        {"&Cancel", Msg::IdCancel, true},
        {"&Help", Msg::IdHelp, false, kRevertHelpTopic},
    };
    CMessageOptions options;
    options.title = "Revert Dialog";
    if (FoundationHost().messages.Get().AskWithButtons(question, buttons, options) != Msg::IdYes)
        return RevertOutcome::Cancelled;

    if (GetDocumentInEditMode())
        active->ExitEditMode();
    // The data files inside this one keep their changes.
    ISyncSaveAll(file, 0, false, false);

    file->Close(false);
    const int32_t code = HandleError(file, file->LoadWithProgress(OF_NO_CREATE));
    if (code == 0)
        return RevertOutcome::Reverted;
    if (!file->GetParent()) {
        TraceOut("Aborted: error in Revert for Overview!\n");
        AppHost().closing.Get().EndAtOnce();
    }
    return RevertOutcome::Failed;
}

CRevertFileState GetRevertFileState(CElementData* active, bool multiSelection)
{
    CRevertFileState state;
    if (multiSelection || !active)
        return state;
    if (active->HasState(State::ExternalInForce)) {
        // Reopening is for a bound file shown read-only while it is open.
        state.text = "Re&vert \"" + FileNamePart(active->GetExternalFilePath()) + "\"...";
        state.enabled = active->HasState(kExternalOpen) && active->IsReadOnlyQuick();
        return state;
    }
    CFileData* file = active->GetFileData();
    if (!file) {
        state.text = "Re&vert...";
        return state;
    }
    state.text = "Re&vert \"" + FileNamePart(file->GetFullPath()) + "\"...";
    state.enabled = file->IsLoaded() && !file->IsReadOnlyMode() && !file->GetRemoteFile() &&
                    FileExists(file->GetFullPath());
    return state;
}
