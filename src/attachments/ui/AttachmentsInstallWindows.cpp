/*
 * Connects the attachment windows to the rest of the program by installing host objects and
 * registering views, a dialog and an options page. The three host objects are statics of the
 * installing function, so the pointers handed out outlive the call. The maker of folder items
 * keeps no state and passes its questions on to the file commands, which decide what can be opened
 * and create the item.
 */
#include "attachments/AttachmentsInstall.h"

#include "attachments/AttachmentsHost.h"
#include "attachments/FileLinkData.h"
#include "attachments/ui/AttachmentOptionsPage.h"
#include "attachments/ui/AttachmentPainterUi.h"
#include "attachments/ui/AttachmentPictures.h"
#include "attachments/ui/AttachmentView.h"
#include "attachments/ui/FileLinkView.h"
#include "attachments/ui/GridHeaderDlg.h"
#include "attachments/ui/OleView.h"
#include "attachments/ui/ShortV.h"
#include "attachments/ui/SortBinView.h"
#include "commands/CommandsHost.h"
#include "commands/FileCommands.h"
#include "views/ui/AttachmentPainter.h"

namespace {

// The files of a folder link become items of the kinds the file commands open.
class CFileCommandsItemMaker final : public IFolderItemMaker
{
public:
    bool CanShowFileType(int fileType) override { return IsOpenableFileType(fileType); }
    CElementData* CreateItemForFile(const std::string& path, int fileType) override
    {
        // The file commands are looked up at the time of the call, not during installation.
        return CommandsHost().files.Get().CreateItemForExternalFile(path, fileType);
    }
};

} // namespace

void InstallAttachmentsWindows()
{
    static CWxAttachmentPictureHost attachmentPictures;
    static CAttachmentPainterUi attachmentPainter;
    static CFileCommandsItemMaker folderItemMaker;
    RegisterAttachmentViews();
    RegisterFileLinkViews();
    AttachmentsHost().pictures.Install(&attachmentPictures);
    AttachmentPainter().Install(&attachmentPainter);
    AttachmentsHost().folderItems.Install(&folderItemMaker);
    InstallOleAttachmentPainter();
    InstallEMailGridDialog();
    RegisterOleViews();
    RegisterShortcutViews();
    RegisterSortingBinViews();
    RegisterAttachmentOptionsPage();
}
