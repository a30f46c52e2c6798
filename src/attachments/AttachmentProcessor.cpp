#include "attachments/AttachmentProcessor.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentDirectory.h"
#include "document/DocData.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"
#include "topics/CollData.h"

namespace {

constexpr int kEveryChild = 4; // the topic's full child list
constexpr size_t kMaxCopyBytes = 0x7FFFFFFF;

// Whether two folder paths name the same folder, letters compared without regard to case.
bool SameFolder(const std::string& a, const std::string& b) { return AttachmentCopyKey(a) == AttachmentCopyKey(b); }

CAttachmentList* ListOf(CDocData* note) { return dynamic_cast<CAttachmentList*>(note->GetAttachments()); }

} // namespace

bool CAttachmentChangeSavingMode::Process(CFileAttachment* attachment)
{
    if (!attachment || attachment->IsOnDisk() == m_toDisk)
        return false;
    return attachment->ReleaseDiskCopy();
}

bool CAttachmentUpdateSavingMode::Process(CFileAttachment* attachment)
{
    if (!attachment || !attachment->IsOnDisk())
        return false;
    const std::string target = MakeAttachmentFolderName(m_dataFilePath);
    if (target.empty() || SameFolder(GetFolderPart(attachment->GetCopyPath()), target))
        return false;
    // The copy is read where it was recorded only when it is one of the program's own copies;
    // then the bytes come into the attachment and go out again as a new copy in the folder the
    // owner now has (a name in use there gets a free one; a failure leaves them inside).
    const std::string old = attachment->GetCopyPath();
    std::string bytes;
    if (!CAttachmentDirectory::IsOwnCopy(old) || !IsRegularFileNotLink(old) ||
        ReadRegularFile(old, bytes, kMaxCopyBytes, false) != 0)
        return false;
    attachment->SetBytes(std::move(bytes));
    attachment->ReleaseDiskCopy();
    return true;
}

int CAttachmentWalker::Run(CElementData* item)
{
    if (!item)
        item = GetCurrentElement();
    if (!item)
        return 0;
    CDocData* note = item->AsDocument();
    if (note && note->IsAttachmentSelected()) {
        const std::string& text = note->GetTextRef();
        const auto start = static_cast<size_t>(note->GetSelectionStart());
        const int number = ParseAttachmentCommand(text.c_str() + start, text.size() - start);
        CAttachmentList* list = ListOf(note);
        CFileAttachment* attachment = list && number > 0 ? list->FindFile(number) : nullptr;
        if (!attachment || !m_processor.Process(attachment))
            return 0;
        note->SetChanged(true, true);
        return 1;
    }
    return Walk(item);
}

int CAttachmentWalker::Walk(CElementData* item)
{
    int changed = 0;
    if (CDocData* note = item->AsDocument()) {
        if (CAttachmentList* list = ListOf(note))
            for (CAttachment* attachment : list->Attachments())
                if (CFileAttachment* file = attachment->AsFileAttachment(); file && m_processor.Process(file))
                    ++changed;
        if (changed > 0)
            note->SetChanged(true, true);
    } else if (CCollectionData* topic = item->AsCollection()) {
        for (int i = 0; i < topic->GetChildCount(kEveryChild); ++i)
            if (CElementData* child = topic->GetChild(i, kEveryChild))
                changed += Walk(child);
    }
    return changed;
}
