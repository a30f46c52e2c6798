/*
 * Answers what a message being composed asks about attachments, both those of Attachment items and
 * those inside notes. A note's attachment is named by its number: the kind is asked first, then
 * the item or the file is fetched by the method that fits. Both file paths end in FileOf, which
 * chooses between the stored bytes and a changed temporary copy. PgpEncryptNoteFiles goes the
 * other way and changes the note's own files.
 */
#include "attachments/ComposeAttachmentItems.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/PgpItemFile.h"
#include "crypto/Pgp.h"
#include "document/DocData.h"
#include "email/MailCompose.h"
#include "platform/File.h"

namespace {

// The file's bytes, those of a temporary copy another program changed when there is one.
bool FileOf(const CFileAttachment& attachment, CComposedFile& file)
{
    file.name = attachment.GetFileName();
    file.thumbnail = (attachment.GetFlags() & CAttachment::AF_THUMBNAIL) != 0;
    // An empty path or a failed read is no error: control falls through to the stored bytes. After
    // success the content is in bytes or in kept, so a receiver has to look at both.
    if (attachment.HasChangedTempCopy()) {
        const std::string path = attachment.GetTempCopyPath();
        if (!path.empty() && ReadWholeFile(path, file.bytes) == 0)
            return true;
    }
    file.kept = attachment.GetBytes();
    return file.kept != nullptr;
}

class CComposeAttachmentItems final : public IComposeItems
{
public:
    bool GetAttachmentItemFile(CElementData& item, CComposedFile& file) override
    {
        CAttachmentData* data = item.AsAttachment();
        const CSelectorFileAttachment* attachment = data ? data->GetAttachment() : nullptr;
        // Without an attachment or its data the answer is false and file stays untouched.
        return attachment && attachment->HasData() && FileOf(*attachment, file);
    }
    int GetNoteAttachmentKind(CDocData& note, int number) override
    {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        // A note whose list is of another class gets the interface's default answer, which is not
        // the same case as a number missing from the list.
        if (!list)
            return IComposeItems::GetNoteAttachmentKind(note, number);
        CAttachment* attachment = list->FindAttachment(number);
        if (!attachment)
            return COMPOSE_NO_ATTACHMENT;
        if (attachment->AsFileAttachment())
            return COMPOSE_FILE;
        if (attachment->AsOleAttachment())
            return COMPOSE_OBJECT;
        return attachment->AsElemAttachment() ? COMPOSE_ITEM : COMPOSE_NO_ATTACHMENT;
    }
    CElementData* GetNoteAttachedItem(CDocData& note, int number) override
    {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        CAttachment* attachment = list ? list->FindAttachment(number) : nullptr;
        CElemAttachment* held = attachment ? attachment->AsElemAttachment() : nullptr;
        // Null for a wrong number as well as for an attachment that holds no item.
        return held ? held->GetItem() : nullptr;
    }
    bool GetNoteAttachmentFile(CDocData& note, int number, CComposedFile& file) override
    {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        if (!list)
            return IComposeItems::GetNoteAttachmentFile(note, number, file);
        const CFileAttachment* attachment = list->FindFile(number);
        return attachment && attachment->HasData() && FileOf(*attachment, file);
    }
    int PgpEncryptNoteFiles(CDocData& note) override
    {
        auto* list = dynamic_cast<CAttachmentList*>(note.GetAttachments());
        int encrypted = 0;
        // The conditional yields a vector of its own, so the loop does not depend on the list
        // staying unchanged while files are encrypted. Each number is looked up afresh, and those
        // that are not files or have no data are skipped.
        for (int number : list ? list->GetIds() : std::vector<int>()) {
            CFileAttachment* attachment = list->FindFile(number);
            if (!attachment || !attachment->HasData())
                continue;
            CPgpItemFile file(note, *attachment);
            // Counts successes only: of three files, one without data and one that fails, the
            // result is 1.
            if (PgpEncryptAttachmentAsLast(file))
                ++encrypted;
        }
        return encrypted;
    }
};

} // namespace

void InstallComposeAttachmentItems()
{
    static CComposeAttachmentItems items;
    ComposeHost().items.Install(&items);
}
