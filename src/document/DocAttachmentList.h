#pragma once
// File attachments of notes and the list that numbers them. A note's text marks each attachment
// with "\x01A%02d\x02"; the list hands out the numbers 1 to 99 and reads and writes the
// attachment records of data files and of the clipboard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DocAttachments.h"
#include "platform/Archive.h"

class CCollectionData;
class CKorvaneMenu;

constexpr int kMaxNoteAttachments = 99;
inline constexpr const char* kTooManyAttachmentsMessage =
    "The total number of Attachments in this Note exceeds 99.\nOne Note cannot contain more than 99 "
    "Attachments.\nSome Attachments will not be inserted.";

// The five-byte attachment command, and its number at text (0 when it is none).
std::string FormatAttachmentCommand(int number);
int WriteAttachmentCommand(char* buffer, int number);
int ParseAttachmentCommand(const char* text, size_t available);

// Takes every attachment command (0x01 'A' through its 0x02) out of text.
void RemoveAttachmentCommandsFrom(std::string& text);

// A file name as it may be written into a folder: its last path component, or empty for a
// name that would leave the folder (".", "..", empty).
std::string SafeAttachmentFileName(const std::string& name);

class CFileAttachmentList;

// A file's bytes with its names, as a note holds it.
class CFileAttachment : public CObject
{
    KV_DECLARE_SERIAL(CFileAttachment)
public:
    enum : uint32_t { AF_SIZED = 1, AF_THUMBNAIL = 2 };

    CFileAttachment();
    ~CFileAttachment() override;

    void Serialize(CArchive& ar) override;

    int GetId() const { return m_id; }
    CFileAttachmentList* GetContainer() const { return m_container; }

    // Name and extension of path; a name in capitals only shows as "Report.txt".
    void SetFileName(const std::string& path);
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const std::string& name) { m_displayName = name; }

    // Reads the file at path whole; false with nothing changed when it cannot be read.
    bool LoadData(const std::string& path);
    // Writes the bytes to path through a temporary file beside it; false when that fails.
    bool SaveToFile(const std::string& path) const;
    void SetBytes(std::string bytes);
    // The bytes, loaded from the copy in the attachment folder when they are kept there.
    const std::string* GetBytes() const;
    bool HasData() const { return m_hasBytes || !m_copyPath.empty(); }
    // The copy in the owner's attachment folder; empty when the bytes are not kept there.
    std::string GetFolderCopyPath() const;
    // Its right-click entries, inserted at position: "&Open..." and "Save &As..." (pictures
    // show as a mark, so there are no picture entries).
    bool BuildContextMenu(CKorvaneMenu& menu, size_t position) const;
    bool CopyFrom(const CFileAttachment& other);
    bool IsSameAs(const CFileAttachment& other) const;

    void GetSize(int32_t& width, int32_t& height) const { width = m_width, height = m_height; }
    void SetSize(int32_t width, int32_t height);
    void SetThumbnail(bool on);
    bool IsShownAsImage() const { return m_shownAsImage; }
    uint32_t GetFlags() const { return m_flags; }
    const std::string& GetCopyPath() const { return m_copyPath; }
    // Kept as a copy in the attachment folder; the data file then stores only its path.
    bool IsOnDisk() const { return !m_copyPath.empty(); }
    // Switches where the bytes are kept: a copy on disk is taken into the data file (the copy
    // stays), bytes inside are written as a new copy into the attachment folder. False, with
    // nothing changed, when the bytes cannot be read or the copy cannot be written.
    bool ReleaseDiskCopy();
    int32_t GetStoredSize() const { return m_storedSize; }
    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

private:
    friend class CFileAttachmentList;
    void WriteRecord(CArchive& ar, int version);
    void ReadRecord(CArchive& ar, int version);
    bool HasCopyInFolder() const;

    int m_id = -1;
    CFileAttachmentList* m_container = nullptr;
    int32_t m_width = 20, m_height = 20, m_position = -1;
    uint32_t m_flags = AF_SIZED;
    int32_t m_storedSize = 0;
    mutable std::string m_bytes;
    mutable bool m_hasBytes = false;
    std::string m_fileName, m_displayName, m_copyPath, m_contentId;
    uint32_t m_attachMethod = 0;
    bool m_shownAsImage = false;
    int m_customWidth = 0, m_customHeight = 0;
    std::unique_ptr<CCollectionData> m_related;
    bool m_modified = false;
};

// A note's attachments in the order they were added, numbered by NextId.
class CFileAttachmentList : public CAttachmentList
{
public:
    explicit CFileAttachmentList(CDocData* owner = nullptr) : m_owner(owner) {}
    ~CFileAttachmentList() override;
    CFileAttachmentList(const CFileAttachmentList&) = delete;
    CFileAttachmentList& operator=(const CFileAttachmentList&) = delete;

    int GetCount() const override { return static_cast<int>(m_items.size()); }
    bool Contains(int number) const override { return Find(number) != nullptr; }
    bool HasData(int number) const override;
    void Delete(int number) override;
    bool GetFileName(int number, std::string& name) const override;
    // Refuses a name that would leave the attachment folder.
    bool SetFileName(int number, const std::string& name) override;
    bool IsModified(bool contentOnly) const override;
    CAttachmentList* Clone() const override;
    void SetOwner(CDocData* owner) override { m_owner = owner; }
    int32_t GetArchiveSize() const override;
    int32_t GetMemorySize() const override;
    CDocData* GetOwner() const { return m_owner; }
    void Serialize(CArchive& ar) override;
    // The copy's number; above 99 when the list is full (the copy is then not kept), 0 when
    // there is nothing to copy.
    int CopyAttachmentFrom(const CAttachmentList& source, int number) override;

    CFileAttachment* Find(int number) const;
    // The next free number: up from the last one given, back to 1 after 99, skipping numbers
    // in use; above 99 when all are taken.
    int NextId();
    // Takes the attachment in and gives it the next free number; above 99 (and not kept)
    // when the list is full.
    int Add(std::unique_ptr<CFileAttachment> attachment);
    // Takes the attachment out (the caller owns it); the next number handed out is its own.
    std::unique_ptr<CFileAttachment> Remove(int number);
    // Moves every attachment of source in here, keeping its number when keepNumbers is set and
    // the number is free; false when one could not be taken (it is deleted).
    bool TakeOverAll(CFileAttachmentList& source, bool keepNumbers);
    const std::vector<std::unique_ptr<CFileAttachment>>& Items() const { return m_items; }

    // The folder where the owner's data file keeps attachment copies, with its final "/";
    // empty when there is none.
    std::string GetAttachmentFolderPath() const;

private:
    void Insert(std::unique_ptr<CFileAttachment> attachment, int number);

    CDocData* m_owner;
    std::vector<std::unique_ptr<CFileAttachment>> m_items;
    int m_nextId = 1;
};

// Copies each attachment that text names from source into destination (made when null),
// writing the copies' numbers into the commands; commands whose attachment cannot be copied
// go. With deleteOriginals the copied attachments leave source. False when a list is not one
// of these file-attachment lists.
bool CopyAttachmentsInText(CAttachmentList*& destination, std::string& text, CAttachmentList* source,
                           bool deleteOriginals);

// Installs the file-attachment lists as the notes' attachments, with their undo work.
void RegisterNoteAttachments();
