/*
 * Puts OLE objects into data files and reads them back through the program's own document model,
 * inside the test process. An object is either an element of its own or an attachment inside a
 * note's text. The entry points that touch a file first set up the model, then work on the file at
 * the given path. The writers open the image bytes as a storage and append nothing if that fails;
 * the readers search only the file's direct children and close the file before they return.
 */
#include "OleObjectFixture.h"

#include "attachments/Attachment.h"
#include "attachments/OleAttachment.h"
#include "attachments/OleData.h"
#include "document/DocAttachments.h"
#include "attachments/OleTestFiles.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace program_test {

namespace {

// Can be called any number of times: the context is set on each call, while the static initialiser
// runs the registrations once. The context is static because the thread keeps a pointer to it
// after this returns.
void PrepareOleModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterAttachments();
        return true;
    }();
    (void)registered;
}

}  // namespace

bool AppendOleObjectToFile(const std::string& path, const std::string& caption, const std::vector<BYTE>& image)
{
    PrepareOleModel();
    std::unique_ptr<CMemoryStorage> storage;
    if (CMemoryStorage::Open(image, storage) < 0)
        return false;
    COleData item;
    item.SetCaption(caption);
    return item.CreateFromStorage(*storage) && AppendElementToFile(path, &item) == 0;
}

// Takes the first object that has both the caption and a storage image; one with the caption but
// no image is passed over. If none is found, image keeps its old contents.
bool ReadOleObjectImage(const std::string& path, const std::string& caption, std::vector<BYTE>& image)
{
    PrepareOleModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        COleData* ole = child ? child->AsOleData() : nullptr;
        if (ole && ole->GetCaption() == caption && ole->GetStorageImage()) {
            // The bytes are copied out while the file is still open, so the result does not depend
            // on its elements after Close.
            image = ole->GetStorageImage()->GetBytes();
            found = true;
            break;
        }
    }
    file.Close(false);
    return found;
}

bool AppendNoteWithOleAttachmentToFile(const std::string& path, const std::string& caption, const std::string& before,
                                       const std::vector<BYTE>& image, const std::string& after)
{
    PrepareOleModel();
    std::unique_ptr<CMemoryStorage> storage;
    if (CMemoryStorage::Open(image, storage) < 0)
        return false;
    CDocData note;
    note.SetCaption(caption);
    auto* list = dynamic_cast<CAttachmentList*>(note.EnsureAttachments());
    auto ole = std::make_unique<COleAttachment>();
    if (!list || !ole->CreateFromStorage(*storage))
        return false;
    ole->SetSize(120, 90);
    // The list takes over the attachment, so its size is set before this. The number returned goes
    // into the command that marks the object's place between before and after.
    const int number = list->AddAttachment(std::move(ole));
    note.SetText(before + FormatAttachmentCommand(number) + after, false);
    return AppendElementToFile(path, &note) == 0;
}

bool ReadNoteOleAttachment(const std::string& path, const std::string& caption, std::string& text,
                           std::vector<BYTE>& image)
{
    PrepareOleModel();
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
        // A note without an attachment list gives an empty set of ids, so the loop does nothing
        // and found stays false.
        for (int id : list ? list->GetIds() : std::vector<int>{})
            if (auto* ole = dynamic_cast<COleAttachment*>(list->FindAttachment(id)); ole && ole->GetStorageImage()) {
                text = note->GetText();
                image = ole->GetStorageImage()->GetBytes();
                found = true;
                break;
            }
        // The first note with the caption decides, even when it holds no OLE attachment; later
        // notes of the same name are not tried.
        break;
    }
    file.Close(false);
    return found;
}

std::vector<BYTE> MakeOleImage(const std::string& userType) { return MakeCompoundFile(userType, std::string(4000, 'c')); }

}  // namespace program_test
