/*
 * Opens disk files through the desktop, moves them to the Trash and creates file managers for
 * folders. RegisterFileLinks installs the one actions object in the topics host, and its Open
 * leads through OpenFileLink, which renews the broken mark, to OpenDiskFile. There the path is
 * checked, the head of the file is read for the program warning, and only an accepted warning lets
 * the file reach the desktop opener.
 */
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "attachments/AttachmentOpen.h"
#include "attachments/FileLinkData.h"
#include "topics/TopicsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"

namespace {

// The first bytes of a file, for the test of programs by their content.
std::string ReadHead(const std::string& path)
{
    std::string head;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the fstat
    // test then lets only regular files be read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return head;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The buffer is cut to the bytes really read: a file of 100 bytes gives a head of 100, and
        // a failed read gives an empty one.
        head.resize(4096);
        const ssize_t got = ::read(fd, head.data(), head.size());
        head.resize(got > 0 ? size_t(got) : 0);
    }
    ::close(fd);
    return head;
}

class CFileLinkActions : public IFileLinkActions
{
public:
    bool Open(CFileLinkData& link) override { return OpenFileLink(link); }
    bool MoveToTrash(const std::string& path) override
    {
        // Creating the GFile does no disk access; the reference is owned here and given back by
        // g_object_unref after the message box.
        GFile* file = g_file_new_for_path(path.c_str());
        GError* error = nullptr;
        const bool moved = g_file_trash(file, nullptr, &error);
        if (!moved) {
            // The path and the GLib message are UTF-8, while message boxes take code page text, so
            // both are converted.
            SafeMessageBox(Utf8ToCodePage(path) + "\ncould not be moved to the Trash:\n" +
                               (error && error->message ? Utf8ToCodePage(error->message) : std::string("unknown error")),
                           Msg::Ok | Msg::IconStop);
        }
        if (error)
            g_error_free(error);
        g_object_unref(file);
        return moved;
    }
    CElementData* CreateFileManager(const std::string& folder) override
    {
        auto* manager = new (std::nothrow) CFileManagerData;
        if (!manager)
            return nullptr;
        // The qualified call goes past CFolderLinkData::SetCaption, which can rename a folder on
        // disk.
        manager->CElementData::SetCaption(Utf8ToCodePage(GetPathDisplayName(folder)));
        manager->SetFolderPath(folder);
        return manager;
    }
};

CElementData* NewFolderLink() { return new (std::nothrow) CFolderLinkData; }
CElementData* NewFileManager() { return new (std::nothrow) CFileManagerData; }

} // namespace

bool UpdateFileLinkBroken(CFileLinkData& link)
{
    // An empty path counts as broken without a look at the disk.
    const bool broken = link.GetPath().empty() || !FileExists(link.GetPath());
    link.SetBroken(broken);
    return broken;
}

bool OpenFileLink(CFileLinkData& link)
{
    if (UpdateFileLinkBroken(link)) {
        SafeMessageBox(Utf8ToCodePage(link.GetPath()) + "\nfile not found", Msg::Ok | Msg::IconStop);
        return false;
    }
    return OpenDiskFile(link.GetPath());
}

bool OpenDiskFile(const std::string& path)
{
    // Only a full path of an existing file goes to the opener, never an address or an option.
    if (path.empty() || path[0] != '/' || !FileExists(path)) {
        SafeMessageBox(Utf8ToCodePage(path) + "\nfile not found", Msg::Ok | Msg::IconStop);
        return false;
    }
    // A file on disk always comes from outside the data file: the warning for programs applies.
    const std::string head = ReadHead(path);
    // An answer other than IdOk ends the opening with false and without a further message.
    if (CVirusWarningDlg::ShowVirusWarningMessage(Utf8ToCodePage(GetPathDisplayName(path)), head.data(), head.size()) !=
        Msg::IdOk)
        return false;
    if (!OpenWithDesktop(path)) {
        SafeMessageBox("The file " + Utf8ToCodePage(path) + " could not be opened.", Msg::Ok | Msg::IconStop);
        return false;
    }
    return true;
}

void RegisterFileLinks()
{
    // Static, because the host keeps using the pointer after this function has returned.
    static CFileLinkActions actions;
    TopicsHost().fileLinks.Install(&actions);
    RegisterElementCreator(ET_FOLDER_LINK, &NewFolderLink);
    RegisterElementCreator(ET_FILE_MANAGER, &NewFileManager);
}
