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

// The attachment folder of a data file with its final "/"; empty for a data file without a path,
// one kept on an FTP or HTTP site, or one marked as keeping no folder.
std::string GetAttachmentFolderOf(const CFileData* file);
// The folder for a data-file path; empty for an empty path.
std::string MakeAttachmentFolderName(const std::string& dataFilePath);
// A path as the used set keeps it: in capitals.
std::string AttachmentCopyKey(const std::string& path);

// The purge the data files call after each successful write.
class CAttachmentFolderHost final : public IAttachmentFolderHost
{
public:
    void PurgeUnusedFiles(CFileData* item) override;
};
