#include "attachments/ReceivedAttachmentItems.h"

#include <filesystem>
#include <system_error>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "email/ReceivedMessage.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "topics/CollData.h"

namespace {

class CReceivedAttachmentItems final : public IReceivedItemMaker
{
public:
    CElementData* NewAttachmentItem(const CReceivedAttachment& file) override
    {
        auto* item = new CAttachmentData;
        // A file that came by mail counts as from outside when it is opened.
        if (!item->AttachFileFromDescriptor(file.fileName, file.bytes)) {
            delete item;
            return nullptr;
        }
        item->SetCaption(file.fileName);
        item->SetContentId(file.contentId);
        if (CSelectorFileAttachment* attachment = item->GetAttachment())
            attachment->SetContentId(file.contentId);
        return item;
    }
};

// Anything at the path counts, a link that leads nowhere too.
bool SomethingAt(const std::string& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace

void InstallReceivedAttachmentItems()
{
    static CReceivedAttachmentItems items;
    ReceivedMessageHost().items.Install(&items);
}

bool SaveAllAttachmentItems(CCollectionData& mail, const std::string& folder)
{
    if (folder.empty())
        return true;
    std::string target = folder;
    if (!IsPathSeparator(target.back()))
        target += '/';
    for (int i = 0; i < mail.GetChildCount(4); ++i) {
        CElementData* child = mail.GetChild(i, 4);
        CAttachmentData* item = child ? child->AsAttachment() : nullptr;
        if (!item || !item->GetAttachment())
            continue;
        // Names come with the mail: only their last part is used.
        const std::string name = item->GetSaveAsName();
        if (name.empty())
            continue;
        const std::string path = target + name;
        if (SomethingAt(path)) {
            const int answer = SafeMessageBox("The " + path + " file already exists.\nDo you want to overwrite it?",
                                              Msg::YesNoCancel | Msg::IconQuestion);
            if (answer == Msg::IdCancel)
                return false;
            if (answer != Msg::IdYes)
                continue;
        }
        item->SaveAttachmentAs(path); // tells the user itself when the write fails
    }
    return true;
}
