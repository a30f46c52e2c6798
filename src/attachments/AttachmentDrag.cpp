// Attachments leaving the program by drag and drop or the clipboard, and files coming in as
// virtual files. Inside the program a file travels as a virtual file (a file group descriptor
// with the contents of each file); other programs get a private temporary copy of it named in a
// URI list, the desktop's way of handing over files.

#include <memory>
#include <stdexcept>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/OleAttachment.h"
#include "attachments/TempFiles.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/TempFiles.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

CAttachmentSize CAttachment::Measure(IMeasureContext&)
{
    ASSERT_FAILED();
    return {m_width, m_height};
}

bool CAttachment::RenderData(COleDataSource&)
{
    ASSERT_FAILED();
    throw std::logic_error("Should not get here!");
}

int CAttachment::DoDragDrop(int allowedEffects, COleDataSource* given)
{
    std::unique_ptr<COleDataSource> own;
    COleDataSource* source = given;
    if (!source) {
        own = std::make_unique<COleDataSource>();
        source = own.get();
        if (!RenderData(*source))
            return DropEffect::None;
    }
    // Objects are never linked here: the link effect is not added.
    CCollectionData::AttachmentDragInProgress = true;
    int effect = DropEffect::None;
    try {
        effect = PlatformHost().clipboard.Get().DoDragDrop(*source, allowedEffects);
    } catch (...) {
        CCollectionData::AttachmentDragInProgress = false;
        throw;
    }
    CCollectionData::AttachmentDragInProgress = false;
    return effect;
}

namespace {

// Other programs' side of virtual files: each written as a private temporary copy (0600, never
// through a link), all of them named in a URI list (added to the source's list with append);
// false when no copy could be written.
bool OfferFilesToDesktop(COleDataSource& source, const std::vector<CVirtualFile>& files, bool append = false)
{
    std::vector<std::string> paths;
    for (const CVirtualFile& file : files) {
        int error = 0;
        const std::string path = WriteTemporaryCopy(file.name, file.bytes, error);
        if (path.empty()) {
            TraceOut("Cannot write a copy of %s for other programs: %#x\n", file.name.c_str(), unsigned(error));
            continue;
        }
        // The list of temporary objects deletes the copy at the latest when the program ends.
        auto* copy = new CTempFile;
        copy->m_path = path;
        GetTempList().Add(copy);
        paths.push_back(path);
    }
    if (paths.empty())
        return false;
    const UINT format = RegisterClipboardFormat(kUriListFormatName);
    std::vector<BYTE> list;
    if (const std::vector<BYTE>* held = source.GetData(format); held && append)
        list = *held;
    const std::string more = MakeUriList(paths);
    list.insert(list.end(), more.begin(), more.end());
    source.CacheGlobalData(format, std::move(list));
    return true;
}

} // namespace

std::string CFileAttachment::VirtualFileName() const
{
    const std::string name = SafeAttachmentFileName(m_fileName);
    return name.empty() ? SafeAttachmentFileName(m_displayName) : name;
}

bool CFileAttachment::RenderData(COleDataSource& source)
{
    WriteBackIfChanged();
    const std::string* bytes = GetBytes();
    const std::string name = VirtualFileName();
    if (!bytes || name.empty())
        return false;
    const std::vector<CVirtualFile> files{{name, *bytes}};
    OfferVirtualFiles(source, files);
    OfferFilesToDesktop(source, files);
    return true;
}

bool CElemAttachment::RenderData(COleDataSource& source)
{
    ASSERT(m_item);
    return m_item && m_item->PutIntoDataSource(source);
}

bool CAttachmentList::RenderData(int number, COleDataSource& source)
{
    CAttachment* attachment = FindAttachment(number);
    if (!attachment)
        return false;
    try {
        CFileAttachment* file = attachment->AsFileAttachment();
        if (!file)
            return attachment->RenderData(source);
        // A file goes as an Attachment item holding a copy of it, which carries the file too.
        CUndoSuspender suspend(true);
        auto item = std::make_unique<CAttachmentData>();
        return item->AttachCopyOf(*file) && item->RenderClipboardData(source, ClipFormats().element);
    } catch (const std::exception& error) {
        TraceOut("Attachment %d not rendered: %s\n", number, error.what());
    } catch (...) {
        TraceOut("Attachment %d not rendered\n", number);
    }
    return false;
}

int CAttachmentList::CacheFiles(COleDataSource& source)
{
    std::vector<CFileAttachment*> attachments;
    for (const int number : GetIds())
        if (CAttachment* attachment = FindAttachment(number))
            if (CFileAttachment* file = attachment->AsFileAttachment())
                attachments.push_back(file);
    if (attachments.empty())
        return 0;
    std::vector<BYTE> descriptor(4 + kFileDescriptorSize * attachments.size(), 0);
    int count = 0;
    const UINT contents = RegisterClipboardFormat("FileContents");
    for (CFileAttachment* file : attachments) {
        file->WriteBackIfChanged();
        const std::string* bytes = file->GetBytes();
        const std::string name = file->VirtualFileName();
        if (!bytes || name.empty())
            continue;
        FillFileDescriptor(descriptor.data() + 4 + kFileDescriptorSize * size_t(count), name, bytes->size());
        source.CacheGlobalData(contents, std::vector<BYTE>(bytes->begin(), bytes->end()), count);
        ++count;
    }
    if (count == 0)
        return 0;
    for (int i = 0; i < 4; ++i)
        descriptor[size_t(i)] = BYTE(uint32_t(count) >> (8 * i));
    source.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), std::move(descriptor));
    return count;
}

int CAttachmentList::DoDragDrop(int number, COleDataSource& source, int allowedEffects)
{
    CAttachment* attachment = FindAttachment(number);
    return attachment ? attachment->DoDragDrop(allowedEffects, &source) : DropEffect::None;
}

int CAttachmentList::AddVirtualFile(const std::string& name, const std::string& bytes, bool asImage)
{
    if (SafeAttachmentFileName(name).empty())
        return 0;
    auto attachment = std::make_unique<CFileAttachment>();
    attachment->SetFileName(name);
    attachment->SetBytes(bytes);
    attachment->SetFromOutside(true);
    if (asImage && attachment->IsImage()) {
        attachment->SetShowAsImage(true, true);
        attachment->ApplyInsertAsThumbnail(0);
    }
    CFileAttachment* added = attachment.get();
    const int number = AddAttachment(std::move(attachment));
    if (number >= 1 && number <= kMaxNoteAttachments)
        added->StoreAsDiskCopy(bytes);
    return number;
}

bool CAttachmentData::RenderFileDescriptor(COleDataSource& source, BYTE* entry, int index)
{
    CSelectorFileAttachment* file = GetAttachment();
    if (!file)
        return false;
    // A cut item carries its bytes, not a copy the purge may delete.
    if (IsCutting() && file->IsOnDisk())
        file->ReleaseDiskCopy();
    file->WriteBackIfChanged();
    const std::string* bytes = file->GetBytes();
    const std::string name = file->VirtualFileName();
    if (!bytes || name.empty())
        return false;
    FillFileDescriptor(entry, name, bytes->size());
    source.CacheGlobalData(RegisterClipboardFormat("FileContents"), std::vector<BYTE>(bytes->begin(), bytes->end()),
                           index);
    return true;
}

bool CAttachmentData::RenderAsVirtualFile(COleDataSource& source, BYTE* entry, int index)
{
    if (!RenderFileDescriptor(source, entry, index))
        return false;
    const std::string* bytes = GetAttachment()->GetBytes();
    OfferFilesToDesktop(source, {{GetAttachment()->VirtualFileName(), *bytes}}, true);
    return true;
}

bool CAttachmentData::RenderClipboardData(COleDataSource& source, UINT format)
{
    CSelectorFileAttachment* file = GetAttachment();
    if (file && IsCutting() && file->IsOnDisk())
        file->ReleaseDiskCopy();
    if (!CElementData::RenderClipboardData(source, format))
        return false;
    if (format != ClipFormats().element || !file)
        return true;
    std::vector<BYTE> descriptor(4 + kFileDescriptorSize, 0);
    descriptor[0] = 1;
    if (RenderFileDescriptor(source, descriptor.data() + 4, 0)) {
        source.CacheGlobalData(RegisterClipboardFormat("FileGroupDescriptor"), std::move(descriptor));
        const std::string* bytes = file->GetBytes();
        OfferFilesToDesktop(source, {{file->VirtualFileName(), bytes ? *bytes : std::string()}});
    }
    return true;
}

int CAttachmentData::DoDragDrop(int allowedEffects)
{
    if (!GetAttachment())
        return DropEffect::None;
    COleDataSource source;
    if (!PutIntoDataSource(source))
        return DropEffect::None;
    CElementRef kept(this);
    DraggedElement = this;
    DropHandledHere = false;
    // The desktop's drag copies with Ctrl held and moves otherwise; the item stays either way.
    const int effect = PlatformHost().clipboard.Get().DoDragDrop(source, allowedEffects | DropEffect::Copy);
    DraggedElement = nullptr;
    return effect;
}
