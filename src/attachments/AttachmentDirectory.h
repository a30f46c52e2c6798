#pragma once
// The attachment folder beside a data file ("Notes_kvb_files/" for Notes.kvb). Each write of the
// data file registers the copies it stores; the purge after a successful write deletes the
// copies no write uses any more. Only files that a data file named or the program wrote are ever
// deleted: whatever else lies in the folder stays.

#include <string>

#include "datafiles/DataFilesHost.h"

class CFileData;

class CAttachmentDirectory
{
public:
    // The write running on this thread stores the copy at path by its path.
    static void RegisterUsedCopy(const std::string& path);
    // A copy that a data file named when it was read, or that the program wrote: the purge may
    // delete it once no write uses it. Any thread.
    static void NoteOwnCopy(const std::string& path);
    static bool IsOwnCopy(const std::string& path);
    // Deletes the regular files of file's folder that the last write did not register and that
    // are its own copies; names beginning with "." and sub-folders are left. Answers the count.
    static int PurgeUnusedFiles(CFileData* file);
    // Moves the folder's files to the desktop's trash and removes the folder when that left it
    // empty; false when something stayed.
    static bool DeleteFolder(CFileData* file);
};

// A path as the used set keeps it: in capitals.
std::string AttachmentCopyKey(const std::string& path);

// Has the file attachments tell each data file being written which copies it still stores.
void InstallAttachmentCopyRecorder();

// The purge the data files call after each successful write.
class CAttachmentFolderHost final : public IAttachmentFolderHost
{
public:
    void PurgeUnusedFiles(CFileData* item) override;
};
