// Recovery of a root data file that cannot be read.

#include <fcntl.h>
#include <unistd.h>

#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilFiles.h"
#include "topics/TopicHost.h"

std::string GetFreeCorruptedName(const std::string& fullPath)
{
    std::string name = GetFolderPart(fullPath) + GetFileTitlePart(fullPath) + "_Corrupted.kvb";
    MakeUniqueFileName(name);
    return name;
}

namespace {

// Moves the damaged file out of the way; true when nothing is left at path.
bool PutAside(const std::string& path)
{
    if (!FileExists(path))
        return true;
    const std::string aside = GetFreeCorruptedName(path);
    if (rename(path.c_str(), aside.c_str()) != 0) {
        TraceOut("failed putting %s aside\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int32_t RecoverUnreadableFile(CFileData* item, int32_t code, bool& created)
{
    created = false;
    const std::string F = item->GetFullPath();
    std::string source;
    RecoveryDialogFunc dialog = GetRecoveryDialogFunc();
    const int answer = dialog ? dialog(F, source) : 2;
    if (answer == 2)
        return code;
    item->CloseFile();
    if (answer == 0) {
        if (source.empty() || !FileExists(source) || SameDataPath(source, F))
            return code;
        // The chosen companion is copied, so that it stays for another try; the damaged file is
        // kept aside and comes back when the copy fails.
        const std::string aside = GetFreeCorruptedName(F);
        const bool moved = FileExists(F) && rename(F.c_str(), aside.c_str()) == 0;
        if (FileExists(F) && !moved)
            return code;
        if (!CopyWholeFile(source, F)) {
            if (moved)
                rename(aside.c_str(), F.c_str());
            return code;
        }
        GetTopicHost().SetArchiveErrorCode(0);
        return 0;
    }
    if (!PutAside(F))
        return code;
    const int fd = open(F.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0)
        return code;
    close(fd);
    item->CloseFile();
    GetTopicHost().SetArchiveErrorCode(0);
    created = true;
    return FE_CREATED;
}
