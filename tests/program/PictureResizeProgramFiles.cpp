/*
 * Loads a saved note file through the document model, without a window, and copies one picture's
 * stored size out to the caller.
 */
#include "PictureResizeProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "attachments/Attachment.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"

namespace program_test {

bool ReadNoteAttachmentSize(const std::string& path, const std::string& caption, int number, int& width,
                            int& height)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CDocData* note = child ? child->AsDocument() : nullptr;
        if (!note || note->GetCaption() != caption)
            continue;
        auto* list = dynamic_cast<CAttachmentList*>(note->GetAttachments());
        // A missing list or number leaves width and height as the caller set them, so the result
        // must be checked first.
        if (const CAttachment* attachment = list ? list->FindAttachment(number) : nullptr) {
            int32_t w = 0, h = 0;
            attachment->GetSize(w, h);
            width = int(w), height = int(h);
            found = true;
        }
        // The first caption match ends the search even without the attachment: a second note with
        // the same caption is not tried.
        break;
    }
    file.Close(false);
    return found;
}

} // namespace program_test
