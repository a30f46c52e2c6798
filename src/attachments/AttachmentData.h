#pragma once
// The "Attachment" item: an item of the tree that is one file. The file is the item's selector
// file, a CSelectorFileAttachment in the program's list of selector files, whose id the element
// keeps.

#include <string>

#include "attachments/AttachmentsHost.h"
#include "elements/ElemData.h"
#include "platform/HostSlot.h"

class CAttachmentList;
class CDocData;
class CFileAttachment;
class CSelectorFileAttachment;

inline constexpr const char* kNoAttachmentDataMessage = "This attachment does not contain any data.";
inline constexpr const char* kAttachmentNotSavedMessage =
    "File could not be saved.\nCheck that you have the necessary permission to write to the destination folder\nand "
    "that you have enough disk-space.";
inline constexpr int kAttachmentIcon = 35;

class CAttachmentData : public CElementData
{
    KV_DECLARE_SERIAL(CAttachmentData)
public:
    CAttachmentData() = default;
    // The file at path becomes the item's file; without one when it cannot be read.
    explicit CAttachmentData(const char* path);
    CAttachmentData(const CAttachmentData& source);
    ~CAttachmentData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CAttachmentData; }
    void CopyAttributes(CElementData* other) override;
    CAttachmentData* AsAttachment() override { return this; }
    // Its file is the item itself, not a preview of a file: it does not make the item read-only.
    CElementData* GetReadOnlySource() override { return GetReadOnlySourceBesidesFile(); }
    std::string GetTypeName() const override { return "Attachment"; }
    int GetTypeCode() const override { return ET_ATTACHMENT; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSettingsType() const override { return ET_ATTACHMENT; }
    int GetSearchType() const override;
    // A text file's text is searched with the caption; other files as the element alone.
    int MatchSearch(CSearchQuery* search) override;
    // The heading, then a picture shown as image the way a note prints its pictures; a file
    // shown as an icon prints its heading alone.
    int PrintItem(CPrintContext& context) override;
    int GetKindIcon() override { return kAttachmentIcon; }
    bool CanBecomeDataFile() override;
    void GetCaptionWithPath(std::string& out, int maxLength) override;
    void AppendContentCaption(std::string& out, int maxLength) override;
    std::string GetSelectorLineCodes() override;
    int BuildSelectorLine(char* buffer, int room) override;
    std::string GetIconTip(int icon) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;
    bool IsSameAs(CElementData* other) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    // Modified also while the file's temporary copy was changed by another program or is gone,
    // so that the next save takes the changed file back.
    bool IsModified(bool contentOnly) const override;
    // The file's own entries (a separator after them), then the item's.
    bool BuildContextMenu(CKorvaneMenu* menu) override;
    // Into a note (1), a data file (4) or a shared file (49), an image (22).
    int ConvertInto(int typeCode, int arg) override;
    // The conversions: each puts the new item at this one's place, which goes into the undo
    // record; 1 when done, 0 when nothing changed.
    int ConvertToNote();
    int ConvertToImage();
    int ConvertToFile(bool shared);
    // The item the file's contents make (a note of an RTF file, an image of a picture) in this
    // item's place, with the undo step "Preview the attachment contents"; null when the item is
    // read-only, has no place or file, or the contents cannot be taken.
    CElementData* PreviewAsItem();
    // The kind of item PreviewAsItem makes: 1 for "RTF" and "DOC", 22 for pictures while image
    // items can be made, else 0.
    int GetPreviewKind() const;
    // Dragging and copying the item carries its file too (AttachmentDrag.cpp): a virtual file
    // inside the program, a private temporary copy for other programs.
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    // Fills the file descriptor entry from the file and offers its bytes as "FileContents" at
    // index; false without a file or bytes.
    bool RenderFileDescriptor(COleDataSource& source, BYTE* entry, int index);
    bool CanRenderAsFile() const override { return true; }
    // RenderFileDescriptor, and a private copy of the file added to the source's URI list for
    // other programs.
    bool RenderAsVirtualFile(COleDataSource& source, BYTE* entry, int index) override;
    // Drags the item with its file; the item stays where it is whatever the drop did.
    int DoDragDrop(int allowedEffects) override;

    // The item's file; null when it has none.
    CSelectorFileAttachment* GetAttachment() const;
    const std::string& GetContentId() const { return m_contentId; }
    void SetContentId(const std::string& id) { m_contentId = id; }
    // A copy of the file attachment becomes the item's file, with its content identifier; false,
    // and no file, when the copy failed.
    bool AttachCopyOf(const CFileAttachment& source);
    bool HasImageAttachment() const;
    bool HasTextAttachment() const;
    // Writes the file to path (the file's extension added when path has none); false, after
    // the message, when there are no bytes or the write failed.
    bool SaveAttachmentAs(const std::string& path);
    // With an empty path the user chooses where (path then holds the chosen path); false when
    // cancelled.
    bool SaveAttachmentAs(std::string& path, bool askWhenEmpty);
    // The name offered for saving: the file's name as a file may be called.
    std::string GetSaveAsName() const;
    // The file's display name; empty without a file.
    std::string GetAttachmentDisplayName() const;
    // The display name in the selector's colour for file paths, then " - " before a caption;
    // without the file paths shown, the plain name of an item without caption.
    std::string SelectorNamePart(bool beforeCaption) const;

private:
    std::string m_contentId;
};

// The file's text as a note holds it (carriage returns removed), or a copy of the file inside
// the note's text at its end; false when the note took nothing.
bool FillNoteFromFile(const CFileAttachment& file, CDocData& note);
// The preview's file back as an Attachment item in the element's place (the undo step
// "Preview the attachment contents"); null when the element is read-only, has no place or
// no file.
CElementData* ReplaceWithAttachmentItem(CElementData& element);
// A file dropped with move goes to the desktop's trash once the attachment holds the same
// bytes; false (the file stays) otherwise.
bool MoveDroppedFileToTrash(const CFileAttachment& file, const std::string& path);

// The file kinds the item asks about besides pictures (IsImageFileName), by the extension.
bool IsTextFileName(const std::string& name);
bool IsDataFileName(const std::string& name);
// A text file's bytes as the item shows them: up to the first zero byte, every line ending
// (bare line feeds too) a carriage return and line feed.
std::string AttachmentTextForDisplay(const std::string& bytes);

// The item kind, made by the factory, and the selector files' host of the elements.
void RegisterAttachmentItems();
