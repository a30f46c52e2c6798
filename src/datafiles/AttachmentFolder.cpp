/*
 * Works out the path of the attachment folder beside a data file and makes a single-file copy of a
 * data file with its attachments inside. The copy is built in a fresh temporary folder: the file
 * and its attachment tree are copied there, the copy is loaded, takes the attachments in, is saved
 * and closed, and the copied tree is deleted. A failure on the way deletes the temporary folder
 * and gives an empty path. The caller keeps the path and passes it to RemoveSelfContainedCopy when
 * done.
 */
#include "datafiles/AttachmentFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileDataInternal.h"
#include "foundation/UtilFiles.h"

namespace {


const char* const kPasswordQuestion =
    "The file that you are trying to attach is encrypted and contains file attachments which are stored on "
    "disk.\nEnter the password to decrypt the file and let Korvane include the file attachments into the copy of "
    "the *.KVB file that is being sent, so your recipient will receive the file with all attachments.\nThis will "
    "not affect the original file.";

// A folder of its own in the temporary folder, with its final "/"; empty on failure.
std::string MakePrivateFolder()
{
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty())
        base = "/tmp";
    AddBackslash(base);
    std::string pattern = base + "kvbXXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return {};
    std::string folder(buffer.data());
    AddBackslash(folder);
    return folder;
}

// Copies a folder with its subfolders.
bool CopyTree(const std::string& source, const std::string& target)
{
    if (!CopyFolderFiles(source, target))
        return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(source, ec)) {
        // Links to folders are passed over, so a link back to a parent folder cannot make the
        // recursion endless.
        if (!entry.is_directory(ec) || entry.is_symlink(ec))
            continue;
        std::string from = entry.path().string(), to = target + entry.path().filename().string();
        AddBackslash(from);
        AddBackslash(to);
        if (!CopyTree(from, to))
            return false;
    }
    return !ec;
}

} // namespace

std::string GetAttachmentFolder(const std::string& dataFilePath)
{
    return GetFolderPart(dataFilePath) + GetFileTitlePart(dataFilePath) + "_kvb_files/";
}

bool HasAttachmentFolderFiles(const std::string& dataFilePath)
{
    // A missing folder leaves the iterator at its end, which answers false. Files that lie only in
    // subfolders do not count.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(GetAttachmentFolder(dataFilePath), ec))
        if (!entry.is_directory(ec))
            return true;
    return false;
}

std::string CCopiedInTempFilePasswordProvider::GetPassword(CFileData* /*item*/)
{
    std::string password;
    if (!DataFilesHost().application.Get().AskPassword(kPasswordQuestion, password))
        password.clear();
    return password;
}

void RemoveSelfContainedCopy(const std::string& copyPath)
{
    // The whole folder around the copy goes, so pass only a path that MakeSelfContainedCopy
    // returned; for another path everything beside the file would be deleted.
    if (!copyPath.empty())
        DeleteFolderTree(GetFolderPart(copyPath));
}

std::string MakeSelfContainedCopy(const std::string& dataFilePath)
{
    if (!DataFilesHost().application.Get().CanTakeAttachmentsIn())
        return {};
    // A private folder: no other user can put a file or a link in the copy's place.
    const std::string folder = MakePrivateFolder();
    if (folder.empty())
        return {};
    const std::string copy = folder + GetFileTitlePart(dataFilePath) + ".kvb";
    auto fail = [&] {
        DeleteFolderTree(folder);
        return std::string();
    };
    if (!CopyWholeFile(dataFilePath, copy))
        return fail();
    if (!CopyTree(GetAttachmentFolder(dataFilePath), GetAttachmentFolder(copy)))
        return fail();
    {
        // The provider is declared before the item that points to it, so it is destroyed after the
        // item.
        CCopiedInTempFilePasswordProvider provider;
        CFileData item;
        item.SetPath(copy);
        item.SetPasswordProvider(&provider);
        if (item.LoadWithProgress(OF_NO_CREATE) < 0)
            return fail();
        DataFilesHost().application.Get().TakeAttachmentsIn(&item);
        item.SetFileFlag(FDF_CONTENT_CHANGED, true);
        const int32_t code = item.Save(true);
        item.CloseFile();
        item.Close(false);
        // The code is judged only after both closing calls, so a failed save also closes the item
        // before its folder is deleted.
        if (code < 0)
            return fail();
    }
    DeleteFolderTree(GetAttachmentFolder(copy));
    return copy;
}
