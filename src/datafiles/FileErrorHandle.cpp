// Showing a data-file failure for its item.

#include <sys/stat.h>

#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UsageRecords.h"
#include "foundation/Messages.h"
#include "platform/UiBridge.h"

namespace {

bool HasReadOnlyAttribute(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

int32_t AlreadyOpenDialogue(CFileData* item, int32_t code)
{
    if (IsSearchRunning())
        return code;
    const std::string question =
        item->GetPathString() + "\n\nThis file is already open somewhere else in the Selector.\nClick OK to go to this file.";
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return code;
    CFileData* copy = theFileList.FindLoaded(item->GetFullPath());
    if (copy == nullptr)
        return code;
    CElementData* target = copy->GetChildCount() > 0 ? copy->GetChildAt(copy->GetChildCount() - 1) : copy;
    target->MakeCurrent(false, false, 0);
    return code;
}

} // namespace

int32_t HandleError(CFileData* item, int32_t code, const char* extra)
{
    if (GetFileErrorCause(code) == FE_CANCELED || code >= 0)
        return code;
    TraceOut("HandleError: %lx\n", static_cast<unsigned long>(uint32_t(code)));
    if (GetFileErrorCause(code) == FE_ALREADY_OPEN)
        return item != nullptr ? AlreadyOpenDialogue(item, code) : code;

    FileErrorSubject subject;
    if (item != nullptr) {
        subject.storedPath = item->GetPathString();
        subject.tempSavePath = item->GetPathString();
        GetTempSaveFileName(subject.tempSavePath);
        subject.salvagePath = GetCorruptFileName(item->GetFullPath());
        subject.isRoot = item->IsRoot();
        subject.readOnlyAttribute = HasReadOnlyAttribute(item->GetFullPath());
        if (CUsageRecords* usage = CUsageRecords::GetInstance()) {
            std::string holder;
            if (usage->FindInUsageFile(item->GetFullPath(), holder))
                subject.usageHolder = holder;
        }
    }
    subject.readVersion = GetReadVersion();
    subject.generation = GetReadSubVersion();
    const std::string text = BuildFileErrorMessage(code, subject, extra);
    if (GetFileErrorCause(code) == FE_BAD_FORMAT)
        SetReadVersion(-1);

    int32_t result = code;
    if (code & FE_CORRUPT) {
        result = 0;
    } else if ((code & FE_READING) && IsUiThread() && item != nullptr) {
        item->CloseFile();
        item->SetExpanded(false);
        item->SetState(FileState::Unloaded);
        item->DeleteAllChildren();
        item->SetModified(false);
    }
    if (!text.empty() && !IsSearchRunning())
        SafeMessageBox(text, Msg::IconStop);
    return result;
}

int32_t ShowFileError(const std::string& path, int32_t code, const char* extra)
{
    CFileData item;
    item.SetPath(path);
    return HandleError(&item, code, extra);
}
