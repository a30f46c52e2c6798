#include "attachments/HtmlFieldImages.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "crypto/Pgp.h"

namespace {

CFileAttachment* FileOf(CElementData& item)
{
    CAttachmentData* attachment = item.AsAttachment();
    return attachment ? attachment->GetAttachment() : nullptr;
}

// The item's file as PGP reads and rewrites it.
class CPgpImage : public IPgpAttachment
{
public:
    CPgpImage(CElementData& item, CFileAttachment& file) : m_item(item), m_file(file) {}
    bool ReadBytes(std::string& bytes) override
    {
        const std::string* held = m_file.GetBytes();
        if (!held)
            return false;
        bytes = *held;
        return true;
    }
    bool WriteBytes(const std::string& bytes) override
    {
        m_file.SetBytes(bytes);
        return true;
    }
    std::string GetFileName() const override { return m_file.GetFileName(); }
    void SetFileName(const std::string& name) override { m_file.SetFileName(name); }
    void MarkChanged() override { m_item.SetChanged(true, true); }

private:
    CElementData& m_item;
    CFileAttachment& m_file;
};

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

bool CHtmlFieldImages::PgpEncryptImage(CElementData& item)
{
    CFileAttachment* file = FileOf(item);
    if (!file)
        return false;
    CPgpImage image(item, *file);
    return PgpEncryptAttachmentAsLast(image);
}

bool CHtmlFieldImages::PgpDecryptImage(CElementData& item)
{
    CFileAttachment* file = FileOf(item);
    if (!file)
        return false;
    CPgpImage image(item, *file);
    return PgpDecryptAttachment(image);
}

CHtmlFieldImages& GetHtmlFieldImages()
{
    static CHtmlFieldImages images;
    return images;
}
