/*
 * Applies a processor to file attachments and marks the notes that hold them.
 * CAttachmentWalker::Run picks the attachment at the caret or hands the item to Walk, which goes
 * down through topics; the processors decide by themselves whether an attachment needs work and
 * answer true only for a change. That answer feeds the count and decides whether a note is marked
 * as changed.
 */
#include "attachments/AttachmentProcessor.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentDirectory.h"
#include "document/DocData.h"
#include "foundation/UtilFiles.h"
#include "topics/CollData.h"

namespace {

constexpr int kEveryChild = 4; // the topic's full child list

// Whether two folder paths name the same folder, letters compared without regard to case.
bool SameFolder(const std::string& a, const std::string& b) { return AttachmentCopyKey(a) == AttachmentCopyKey(b); }

CAttachmentList* ListOf(CDocData* note) { return dynamic_cast<CAttachmentList*>(note->GetAttachments()); }

} // namespace

bool CAttachmentChangeSavingMode::Process(CFileAttachment* attachment)
{
    // An attachment already at the wanted place is not counted as changed.
    if (!attachment || attachment->IsOnDisk() == m_toDisk)
        return false;
    return attachment->ReleaseDiskCopy();
}

bool CAttachmentUpdateSavingMode::Process(CFileAttachment* attachment)
{
    if (!attachment || !attachment->IsOnDisk())
        return false;
    const std::string target = MakeAttachmentFolderName(m_dataFilePath);
    // A copy that already lies in the target folder is left alone, so a second run changes
    // nothing.
    if (target.empty() || SameFolder(GetFolderPart(attachment->GetCopyPath()), target))
        return false;
    // The copy at the old place stays for the old data file's purge; when no copy can be made
    // in the new folder the bytes stay with the attachment itself.
    return attachment->MoveDiskCopy(target);
}

CFileAttachment* FileAttachmentAtCaret(CElementData* item)
{
    CDocData* note = item ? item->AsDocument() : nullptr;
    if (!note || !note->IsAttachmentSelected())
        return nullptr;
    const std::string& text = note->GetTextRef();
    const auto start = static_cast<size_t>(note->GetSelectionStart());
    if (start >= text.size())
        return nullptr;
    // The selection starts at the attachment's command in the text; its number names the entry in
    // the note's list.
    const int number = ParseAttachmentCommand(text.c_str() + start, text.size() - start);
    CAttachmentList* list = ListOf(note);
    return list && number > 0 ? list->FindFile(number) : nullptr;
}

int CAttachmentWalker::Run(CElementData* item)
{
    if (!item)
        item = GetCurrentElement();
    if (!item)
        return 0;
    if (CCollectionData* parent = item->GetParent(); parent && parent->AsDatabase())
        return 0;
    CDocData* note = item->AsDocument();
    if (note && note->IsAttachmentSelected()) {
        CFileAttachment* attachment = FileAttachmentAtCaret(note);
        // A selected attachment that is no file, or that needs no change, ends the run here; the
        // note's other attachments are not tried instead.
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
        // At this point the count covers this note alone, so a note is marked once and untouched
        // ones stay unmarked.
        if (changed > 0)
            note->SetChanged(true, true);
    } else if (CCollectionData* topic = item->AsCollection()) {
        for (int i = 0; i < topic->GetChildCount(kEveryChild); ++i)
            if (CElementData* child = topic->GetChild(i, kEveryChild))
                changed += Walk(child);
    }
    return changed;
}
