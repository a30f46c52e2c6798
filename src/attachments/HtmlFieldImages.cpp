/*
 * Answers requests about an image item by following the item to its attachment data and from there
 * to the file attachment, which does the actual work. An item that is not an attachment, or holds
 * no file, gives false, zero or an empty string, so callers need no type check first. The PGP
 * calls wrap the item and its file in a temporary adapter. The class keeps no state, so one shared
 * instance serves.
 */
#include "attachments/HtmlFieldImages.h"

#include <memory>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/PgpItemFile.h"
#include "crypto/Pgp.h"

namespace {

CFileAttachment* FileOf(CElementData& item)
{
    CAttachmentData* attachment = item.AsAttachment();
    return attachment ? attachment->GetAttachment() : nullptr;
}

} // namespace

bool CHtmlFieldImages::GetImageFileName(CElementData& item, std::string& name)
{
    CFileAttachment* file = FileOf(item);
    if (!file)
        return false;
    name = file->GetFileName();
    return true;
}

std::string CHtmlFieldImages::GetImageContentId(CElementData& item)
{
    CAttachmentData* attachment = item.AsAttachment();
    return attachment ? attachment->GetContentId() : std::string();
}

// The id is kept twice, on the item and on its file, and both are set here so they agree.
// GetImageContentId reads the item's copy.
void CHtmlFieldImages::SetImageContentId(CElementData& item, const std::string& id)
{
    CAttachmentData* attachment = item.AsAttachment();
    if (!attachment)
        return;
    attachment->SetContentId(id);
    if (CFileAttachment* file = FileOf(item))
        file->SetContentId(id);
}

bool CHtmlFieldImages::SaveImageFile(CElementData& item, const std::string& path)
{
    CFileAttachment* file = FileOf(item);
    return file && file->SaveToFile(path);
}

int CHtmlFieldImages::CopyImageFileInto(CElementData& item, IDocAttachmentList& list)
{
    CFileAttachment* file = FileOf(item);
    auto* into = dynamic_cast<CAttachmentList*>(&list);
    if (!file || !into)
        return 0;
    // The copy is owned here until the list takes it, so a failed CopyFrom frees it and returns 0.
    std::unique_ptr<CAttachment> copy(file->CreateEmptyCopy());
    if (!copy || !copy->CopyFrom(*file))
        return 0;
    return into->AddAttachment(std::move(copy));
}

bool CHtmlFieldImages::PgpEncryptImage(CElementData& item)
{
    CFileAttachment* file = FileOf(item);
    if (!file)
        return false;
    CPgpItemFile image(item, *file);
    return PgpEncryptAttachmentAsLast(image);
}

bool CHtmlFieldImages::PgpDecryptImage(CElementData& item)
{
    CFileAttachment* file = FileOf(item);
    if (!file)
        return false;
    CPgpItemFile image(item, *file);
    return PgpDecryptAttachment(image);
}

CHtmlFieldImages& GetHtmlFieldImages()
{
    static CHtmlFieldImages images;
    return images;
}
