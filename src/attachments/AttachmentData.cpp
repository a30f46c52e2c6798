// The "Attachment" item: its record, its file in the list of selector files, and how it shows
// in the selector.

#include "attachments/AttachmentData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <strings.h>

#include "attachments/Attachment.h"
#include "attachments/FolderScan.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElemOptions.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "elements/SearchQuery.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "topics/ElementFactory.h"

// Keeps the files of Attachment items in one list of selector files, where each item knows its
// file only by id. Elements create, read, write and preview such files through CSelectorFilesHost,
// which RegisterAttachmentItems installs together with the item's creator, so registration has to
// precede that use. A file entering the list gets its owner first, then its contents, then an id;
// if a step fails it is deleted. CAttachmentData looks its file up afresh whenever it needs it,
// for display, search, printing, sizes and comparison, and has to cope with finding none.
KV_IMPLEMENT_SERIAL(CAttachmentData, CElementData, 0)

namespace {

constexpr int kVersionPlaceholder = 'X'; // from here the file travels in the element record
// Versions are compared as character codes, 'R' being 82 and 'X' 88. Records before 'R' hold the
// file only, 'R' to 'W' the file and the content id, and from 'X' on a zero placeholder and the
// content id.
constexpr int kVersionContentId = 'R';
constexpr int kSearchAsImage = 0x500;
constexpr int kSearchAsFile = 0x100;
constexpr int kTypeDataFile = 4, kTypeSharedFile = 49, kTypeImage = 22, kTypeDatabase = 8, kTypeGrid = 48;

// Case is ignored, so "A.TXT" matches "txt"; the extension is given without its dot.
bool HasExtension(const std::string& name, const char* extension)
{
    return strcasecmp(GetExtension(name).c_str(), extension) == 0;
}

// The list of selector files as the element model reaches it.
class CSelectorFilesHost final : public IElementSelectorFiles
{
public:
    // The leading colons pick the function of the list; without them the method would call itself.
    void* FindSelectorFile(int32_t id) override { return ::FindSelectorFile(id); }
    void WriteSelectorFile(CArchive& ar, int32_t id) override
    {
        // An id without a file writes nothing at all, so whoever calls this has to record
        // beforehand whether a file follows.
        if (CSelectorFileAttachment* file = ::FindSelectorFile(id))
            file->Serialize(ar);
    }
    int32_t ReadSelectorFile(CArchive& ar, CElementData& element) override
    {
        // Made in the list, so that it joins no other container being read.
        auto* file = new CSelectorFileAttachment(&SelectorFiles());
        // The owner is set before anything is read, because GetAttachmentFolder finds the data
        // file's folder through it.
        file->SetOwner(&element);
        try {
            file->Serialize(ar);
        } catch (...) {
            // A file that was only half read must not stay in the list; the exception then goes on
            // to the reader of the whole record.
            delete file;
            throw;
        }
        return KeepStoredIdIfFree(file);
    }
    int32_t GetSelectorFileArchiveSize(int32_t id) override
    {
        const CSelectorFileAttachment* file = ::FindSelectorFile(id);
        return file ? file->GetArchiveSize() : 0;
    }
    int32_t AttachFileFromPath(CElementData& element, const std::string& path, const void* buffer,
                               size_t length) override
    {
        auto* file = new CSelectorFileAttachment(&SelectorFiles());
        file->SetOwner(&element);
        bool loaded = true;
        // With a buffer the path serves only as the name and the disk is not read; without one the
        // contents come from the path and length is ignored.
        if (buffer) {
            file->SetFileName(path);
            file->SetBytes(std::string(static_cast<const char*>(buffer), length));
        } else {
            loaded = file->LoadData(path);
        }
        // A file whose name leaves nothing usable is refused like one that cannot be loaded. In
        // both cases the result is -1, the id that stands for no file.
        if (!loaded || SafeAttachmentFileName(file->GetFileName()).empty()) {
            delete file;
            return -1;
        }
        return TakeFreshId(file);
    }
    void DeleteSelectorFile(int32_t id) override { delete ::FindSelectorFile(id); }
    CElementData* PreviewSelectorFile(CElementData& element) override
    {
        // One command goes both ways: an Attachment item becomes its preview, and any other
        // element becomes an Attachment item again.
        if (CAttachmentData* item = element.AsAttachment())
            return item->PreviewAsItem();
        return ReplaceWithAttachmentItem(element);
    }
    int GetSelectorFilePreviewKind(CElementData& element) override
    {
        if (CAttachmentData* item = element.AsAttachment())
            return item->GetPreviewKind();
        // For an element that is not an Attachment item, the kind on offer is the way back,
        // provided that it still has its file.
        return element.GetSelectorFile() ? ET_ATTACHMENT : 0;
    }
    bool FillNoteFromSelectorFile(CElementData& element, CElementData& note) override
    {
        const auto* file = static_cast<const CFileAttachment*>(element.GetSelectorFile());
        CDocData* doc = note.AsDocument();
        return file && doc && FillNoteFromFile(*file, *doc);
    }
    bool ApplySelectorFileStorage(CElementData& element) override
    {
        auto* file = static_cast<CSelectorFileAttachment*>(element.GetSelectorFile());
        if (!file)
            return false;
        const bool before = file->IsOnDisk();
        file->ApplyStorageSetting();
        // The element is marked as changed only when the file really moved into or out of the disk
        // storage. The result says just that there was a file.
        if (file->IsOnDisk() != before)
            element.SetChanged(true, true);
        return true;
    }
    bool SaveSelectorFileAs(CElementData& element) override
    {
        CAttachmentData* item = element.AsAttachment();
        std::string path;
        return item && item->SaveAttachmentAs(path, true);
    }
    bool ReleaseMovedFile(CElementData& element, const std::string& path) override
    {
        const auto* file = static_cast<const CFileAttachment*>(element.GetSelectorFile());
        return file && MoveDroppedFileToTrash(*file, path);
    }
    void SetFromOutside(int32_t id) override
    {
        if (CSelectorFileAttachment* file = ::FindSelectorFile(id))
            file->SetFromOutside(true);
    }

private:
    // A file read keeps the id it was stored with while no other file of the list has it, so
    // that a data file read into a fresh run is written again with the same bytes.
    static int32_t KeepStoredIdIfFree(CSelectorFileAttachment* file)
    {
        const int32_t stored = file->GetId();
        const auto& objects = SelectorFiles().Objects();
        // The file is in the list already, so it must be left out of the comparison or it would
        // always clash with itself. With a stored id of 7, any other file numbered 7 sends this
        // one on to a fresh id, as does a stored id of 0 or less.
        const bool shared = std::any_of(objects.begin(), objects.end(), [&](const CContained* other) {
            return other != file && other->GetId() == stored;
        });
        if (stored > 0 && !shared)
            return stored;
        return TakeFreshId(file);
    }
    static int32_t TakeFreshId(CSelectorFileAttachment* file)
    {
        // The old id is dropped first, so that AssignId gives a new one. After -1 the file has
        // been deleted and must not be used.
        file->ForgetStoredId();
        if (!file->AssignId()) {
            delete file;
            return -1;
        }
        return file->GetId();
    }
};

CElementData* NewAttachmentItem() { return new (std::nothrow) CAttachmentData; }

} // namespace

// The folder depends on where the owner's data file lies. Without an owner, a data file or a path
// for it, the result is empty.
std::string CSelectorFileAttachment::GetAttachmentFolder() const
{
    CFileData* file = m_owner ? m_owner->GetFileData() : nullptr;
    if (!file || file->GetPathString().empty())
        return std::string();
    return ::GetAttachmentFolder(file->GetFullPath());
}

bool IsTextFileName(const std::string& name) { return HasExtension(name, "txt"); }
bool IsDataFileName(const std::string& name) { return HasExtension(name, "kvb"); }

// Text ends at the first zero byte, and line ends become "\r\n": "a\nb\r\nc" gives "a\r\nb\r\nc".
// A carriage return with no line feed after it is kept.
std::string AttachmentTextForDisplay(const std::string& bytes)
{
    const std::string text = bytes.substr(0, bytes.find('\0'));
    std::string shown;
    // One sixteenth more is reserved for the carriage returns to be added, 170 bytes for a text of
    // 160; a text with more line ends simply grows further.
    shown.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // its line feed follows
        if (text[i] == '\n')
            shown += '\r';
        shown += text[i];
    }
    return shown;
}

CAttachmentData::CAttachmentData(const char* path)
{
    if (path)
        AttachFileFromPath(path);
}

CAttachmentData::CAttachmentData(const CAttachmentData& source) : CElementData(source), m_contentId(source.m_contentId)
{
    // A copy has a file of its own; one whose file is gone has none.
    if (const CSelectorFileAttachment* file = source.GetAttachment())
        AttachCopyOf(*file);
    // Set a second time because AttachCopyOf has just overwritten it with the content id of the
    // file.
    m_contentId = source.m_contentId;
}

CAttachmentData::~CAttachmentData()
{
    // The window goes while the item is still whole: it reads the file as it closes.
    CModificationLocker noMarks;
    noMarks.Lock();
    if (GetView())
        ElementsHost().views.Get().DestroyView(this);
    ReleaseSelectorFile();
}

// The copy constructor gives the clone its own file under its own id, so either item can be
// deleted without the other losing its file.
CElementData* CAttachmentData::Clone() const { return new (std::nothrow) CAttachmentData(*this); }

// Reading has to follow the order of writing exactly: the base record, then the file flag with its
// file or the placeholder, then the content id.
void CAttachmentData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    IElementSelectorFiles& files = ElementsHost().selectorFiles.Get();
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        if (version < kVersionPlaceholder) {
            CSelectorFileAttachment* file = GetAttachment();
            // The flag follows from the file actually found, not from the id. An item whose file
            // is gone is written as having none, and the reader does not look for one.
            ar << BYTE(file ? 1 : 0);
            if (file)
                files.WriteSelectorFile(ar, GetSelectorFileId());
        } else {
            ar << DWORD(0);
        }
        if (version >= kVersionContentId)
            ar << m_contentId;
        return;
    }
    const int version = GetReadVersion();
    if (version < kVersionPlaceholder) {
        BYTE hasFile = 0;
        ar >> hasFile;
        if (hasFile) {
            // A file the item already has is released first; setting the new id over it would
            // leave the old file in the list with nobody naming it.
            ReleaseSelectorFile();
            SetSelectorFileId(files.ReadSelectorFile(ar, *this));
        }
    } else {
        DWORD placeholder = 0;
        // The value is not used, but it must be read, or the content id would start at the wrong
        // byte.
        ar >> placeholder;
    }
    if (version >= kVersionContentId)
        ar >> m_contentId;
}

// The copy runs from other into this item. Only the content id is added to the base attributes;
// the file itself stays with other.
void CAttachmentData::CopyAttributes(CElementData* other)
{
    CElementData::CopyAttributes(other);
    if (CAttachmentData* item = other ? other->AsAttachment() : nullptr)
        m_contentId = item->m_contentId;
}

// Null covers both an item without a file and an id whose file is no longer in the list, so every
// caller must test the result.
CSelectorFileAttachment* CAttachmentData::GetAttachment() const
{
    return GetSelectorFileId() == -1 ? nullptr : FindSelectorFile(GetSelectorFileId());
}

// The old file is released before the copy is made, so the source must not be this item's own
// file, and a failure leaves the item without one.
bool CAttachmentData::AttachCopyOf(const CFileAttachment& source)
{
    ReleaseSelectorFile();
    auto* file = new CSelectorFileAttachment(&SelectorFiles());
    file->SetOwner(this);
    if (!file->CopyFrom(source) || !file->AssignId()) {
        delete file;
        return false;
    }
    SetSelectorFileId(file->GetId());
    m_contentId = source.GetContentId();
    // The content id is part of the archive size, so a size kept from before no longer holds.
    ClearSizeCache();
    return true;
}

bool CAttachmentData::HasImageAttachment() const
{
    // The name alone decides; the contents are not looked at.
    const CSelectorFileAttachment* file = GetAttachment();
    return file && IsImageFileName(file->GetFileName());
}

bool CAttachmentData::HasTextAttachment() const
{
    const CSelectorFileAttachment* file = GetAttachment();
    return file && IsTextFileName(file->GetFileName());
}

std::string CAttachmentData::GetSaveAsName() const
{
    const CSelectorFileAttachment* file = GetAttachment();
    return file ? SafeAttachmentFileName(file->GetFileName()) : std::string();
}

std::string CAttachmentData::GetAttachmentDisplayName() const
{
    const CSelectorFileAttachment* file = GetAttachment();
    return file ? file->GetDisplayName() : std::string();
}

int CAttachmentData::GetSearchType() const
{
    const CSelectorFileAttachment* file = GetAttachment();
    return file && file->IsShownAsImage() ? kSearchAsImage : kSearchAsFile;
}

int CAttachmentData::MatchSearch(CSearchQuery* search)
{
    const CSelectorFileAttachment* file = GetAttachment();
    // Only text files have contents to search. Everything else, a missing query included, is
    // handled by the base class.
    if (!search || !file || !file->IsTextFile())
        return CElementData::MatchSearch(search);
    std::string bytes;
    file->ReadAsText(bytes);
    const std::string text = FileTextForSearch(bytes);
    if (search->UsesExpression() && search->SearchesTexts() && !text.empty()) {
        // One text for the whole expression, so that its terms may be met in caption and file.
        std::string whole = search->SearchesCaptions() ? GetSearchCaption() : std::string();
        // The line feed keeps the end of the caption and the start of the file apart; "cat" and
        // "alog" would otherwise match "catalog".
        if (!whole.empty())
            whole += '\n';
        whole += text;
        // The base search is not called on this path, since the caption is in the joined text and
        // would be counted twice.
        return search->CountMatches(whole, this, false);
    }
    int hits = CElementData::MatchSearch(search);
    // One hit is enough unless all are counted, so the file is searched only when the base class
    // found nothing or IsCountAll holds.
    if ((hits == 0 || search->IsCountAll()) && search->SearchesTexts())
        hits += search->CountMatches(text, this, false);
    return hits;
}

int CAttachmentData::PrintItem(CPrintContext& context)
{
    if (!context.EnsureSpace() || !PrintCaption(context, nullptr))
        return 0;
    CSelectorFileAttachment* file = GetAttachment();
    // The caption is printed by now, so a file that is no picture, or cannot be decoded, still
    // ends as a printed item with 1.
    if (!file || !file->IsShownAsImage() || !file->DecodePicture())
        return 1;
    return AttachmentsHost().picturePrinter.Get().PrintPicture(context, *file) ? 1 : 0;
}

bool IAttachmentPicturePrinter::PrintPicture(CPrintContext& context, CFileAttachment& file)
{
    // A note of its own holds a copy of the file, shown as the picture.
    CDocData note;
    // True is returned even when there is nothing to draw, here and for a height of 0, because
    // false would make PrintItem report failure for the whole item.
    if (!FillNoteFromFile(file, note))
        return true;
    int width = 0, height = 0;
    note.MeasureForPrint(context, &width, &height);
    if (height <= 0)
        return true;
    note.DrawForPrint(context, RECT{context.left, context.y, context.right, context.y + height});
    // The next output starts below the picture: with y at 100 and a height of 250 it is drawn from
    // 100 to 350, and y becomes 350.
    context.y += height;
    return true;
}

bool CAttachmentData::CanBecomeDataFile()
{
    const CSelectorFileAttachment* file = GetAttachment();
    return file && IsDataFileName(file->GetFileName());
}

void CAttachmentData::GetCaptionWithPath(std::string& out, int maxLength)
{
    if (GetElementOptions().showExternalPaths && GetAttachment()) {
        if (!out.empty())
            out += " - ";
        out += GetAttachmentDisplayName();
    }
    // The limit applies to the whole text, not just the added name: "Plan - a.txt" cut to 8
    // becomes "Plan - a". A negative limit means none.
    if (maxLength >= 0 && int(out.size()) > maxLength)
        out.resize(size_t(maxLength));
}

void CAttachmentData::AppendContentCaption(std::string& out, int maxLength)
{
    // The file's name stands in only where the item has no caption of its own.
    if (!GetCaption().empty())
        return;
    out += GetAttachmentDisplayName();
    if (maxLength >= 0 && int(out.size()) > maxLength)
        out.resize(size_t(maxLength));
}

std::string CAttachmentData::SelectorNamePart(bool beforeCaption) const
{
    if (!GetAttachment())
        return std::string();
    std::string part;
    if (!GetElementOptions().showExternalPaths) {
        // An item without caption is shown by its file's name all the same.
        if (!beforeCaption)
            DisplayLine::AppendText(part, GetAttachmentDisplayName());
        return part;
    }
    // The name is wrapped in colour commands, and the default colour is restored before the
    // separator, so that " - " and the caption keep the ordinary colour.
    part = PathColorCommand();
    DisplayLine::AppendText(part, GetAttachmentDisplayName());
    DisplayLine::AppendCommand(part, DLC_DEFAULT_COLOR);
    if (beforeCaption)
        part += " - ";
    return part;
}

std::string CAttachmentData::GetSelectorLineCodes()
{
    return SelectorNamePart(!GetCaption().empty()) + CElementData::GetSelectorLineCodes();
}

// Room includes the closing zero, so at most room - 1 bytes of text are written; the result is
// their number without the zero.
int CAttachmentData::BuildSelectorLine(char* buffer, int room)
{
    if (!buffer || room <= 0)
        return 0;
    int n = 0;
    if (GetAttachment() && GetElementOptions().showExternalPaths && room >= 5) {
        const std::string color = PathColorCommand();
        std::memcpy(buffer, color.data(), color.size());
        n = int(color.size());
        const std::string name = GetAttachmentDisplayName();
        // Four bytes are held back from the name for the commands around it and the closing zero:
        // a room of 20 allows at most 16 bytes of name.
        const int count = std::min(int(name.size()), room - 4);
        std::memcpy(buffer + n, name.data(), size_t(count));
        n += count;
        if (n < room - 1)
            buffer[n++] = DLC_DEFAULT_COLOR;
    }
    const bool named = n > 0;
    if (n < room - 1) {
        // The ordinary line is built in a buffer of its own, because the separator is wanted only
        // if that line turns out not to be empty.
        std::string ordinary(size_t(room - n), '\0');
        const int length = CElementData::BuildSelectorLine(ordinary.data(), room - n);
        if (length > 0) {
            if (named && room - n >= 4) {
                std::memcpy(buffer + n, " - ", 3);
                n += 3;
            }
            // Counted after the separator has taken its share. With room 20, 12 bytes used and an
            // ordinary line of 10, the separator brings n to 15, and 4 bytes fit before the zero.
            const int count = std::min(length, room - 1 - n);
            if (count > 0) {
                std::memcpy(buffer + n, ordinary.data(), size_t(count));
                n += count;
            }
        }
    }
    buffer[std::min(n, room - 1)] = 0;
    return std::min(n, room - 1);
}

std::string CAttachmentData::GetIconTip(int icon)
{
    return icon == kAttachmentIcon ? "File Attachment. Double-click to open." : CElementData::GetIconTip(icon);
}

int32_t CAttachmentData::GetArchiveSize()
{
    // The element's record counts the selector file already.
    return KeepArchiveSize([](CElementData& element) {
        auto& self = static_cast<CAttachmentData&>(element);
        return int32_t(self.m_contentId.size()) + 2;
    });
}

int32_t CAttachmentData::GetMemorySize(bool countSelf)
{
    const CSelectorFileAttachment* file = GetAttachment();
    // The sum is made in 64 bits and capped at 2147483647, so large files cannot turn the result
    // negative.
    const int64_t size = int64_t(CElementData::GetMemorySize(countSelf)) + int64_t(m_contentId.size()) +
                         (file ? file->GetMemorySize(true) : 0);
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

bool CAttachmentData::IsSameAs(CElementData* other)
{
    if (!CElementData::IsSameAs(other))
        return false;
    CAttachmentData* item = other ? other->AsAttachment() : nullptr;
    if (!item)
        return false;
    const CSelectorFileAttachment* mine = GetAttachment();
    const CSelectorFileAttachment* theirs = item->GetAttachment();
    // Two items without files are the same here, since both pointers are null; if just one has a
    // file they differ.
    if (!mine || !theirs)
        return mine == theirs;
    return mine->IsSameAs(*theirs);
}

bool CAttachmentData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool elementAnswer = CElementData::IsOperationAllowed(query, answer.Flag());
    // A refusal by the base class is final; the rules below can only decide what it left open.
    if (answer.RefusedBy(elementAnswer))
        return false;
    const CSelectorFileAttachment* file = GetAttachment();
    if (query.action == Op::Export)
        return answer(false);
    if (query.action != Op::ChangeInto)
        return elementAnswer;
    switch (query.arg) {
    case ET_TOPIC:
    case kTypeDatabase:
    case kTypeGrid:
        return answer(false);
    case kTypeDataFile:
    case kTypeSharedFile:
        // The name is tested here because ConvertToFile itself asks only whether there is a file.
        return answer(file && IsDataFileName(file->GetFileName()));
    case kTypeImage:
        // Only while image items can be made.
        return answer(file && IsImageFileName(file->GetFileName()) && IsCreatableCode(kTypeImage));
    default:
        return elementAnswer;
    }
}

void RegisterAttachmentItems()
{
    // Static, because the elements host is given a pointer and goes on using it after this
    // function returns.
    static CSelectorFilesHost host;
    ElementsHost().selectorFiles.Install(&host);
    RegisterElementCreator(ET_ATTACHMENT, &NewAttachmentItem);
}
