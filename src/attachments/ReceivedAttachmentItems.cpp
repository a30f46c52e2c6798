#include "attachments/ReceivedAttachmentItems.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "email/ReceivedMessage.h"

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

} // namespace

void InstallReceivedAttachmentItems()
{
    static CReceivedAttachmentItems items;
    ReceivedMessageHost().items.Install(&items);
}
