#pragma once
// Attachments of notes: what every kind shares (CAttachment), a file's bytes with its names
// (CFileAttachment, and CSelectorFileAttachment behind an Attachment item), and the list that
// numbers them (CAttachmentList). A note's text marks each attachment with "\x01A%02d\x02".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attachments/Container.h"
#include "document/DocAttachments.h"

class CCollectionData;
class CElementData;
class CKorvaneMenu;
class CAttachmentList;
class CFileAttachment;
class COleAttachment;
class CElemAttachment;

// The displayed size, position, flags and stored size every kind of attachment has, and the
// operations through which notes treat every kind alike.
class CAttachment : public CContainedInStg
{
    KV_DECLARE_SERIAL(CAttachment)
public:
    enum : uint32_t { AF_SIZED = 1, AF_THUMBNAIL = 2 };

    explicit CAttachment(CContainer* container = nullptr) : CContainedInStg(container) {}

    // The contained-object record with its content, then the common fields.
    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() const override { return 20; }
    int GetClassIndex() const override { return 34; }
    int32_t GetStoredSize() const override { return m_storedSize; }
    void SetStoredSize(int32_t size) override { m_storedSize = size; }

    // A new attachment of the same class in no container; null for the base.
    virtual CAttachment* CreateEmptyCopy() const;
    // Takes over the common fields; the kinds add their content.
    virtual bool CopyFrom(const CAttachment& other);
    // Equal stored sizes; the kinds compare their contents too.
    virtual bool IsSameAs(const CAttachment& other) const;
    virtual bool IsValid() const { return true; }
    virtual bool HasData() const { return true; }
    virtual COleAttachment* AsOleAttachment() { return nullptr; }
    virtual CFileAttachment* AsFileAttachment() { return nullptr; }
    virtual CElemAttachment* AsElemAttachment() { return nullptr; }
    const CFileAttachment* AsFileAttachment() const { return const_cast<CAttachment*>(this)->AsFileAttachment(); }
    virtual bool SetAdvise(bool) { return true; }
    virtual bool IsShownAsImage() const { return false; }
    // Sets both, sets AF_SIZED and clears AF_THUMBNAIL.
    virtual void SetSize(int32_t width, int32_t height);
    virtual bool IsLargerThanThumbnail() const { return false; }
    // The item that owns the container, or null.
    virtual CElementData* GetOwner() const;
    virtual void Open() {}
    virtual bool BuildContextMenu(CKorvaneMenu& menu, size_t position) const;
    virtual int32_t GetMemorySize(bool countObject) const { return countObject ? 36 : 0; }
    // The owner's caption (empty without one).
    virtual std::string GetOwnerCaption() const;
    virtual std::string GetDescription() const;
    // The data file that holds the owner, or empty.
    virtual std::string GetOwnerFilePath() const;

    void GetSize(int32_t& width, int32_t& height) const { width = m_width, height = m_height; }
    int32_t GetPosition() const { return m_position; }
    void SetPosition(int32_t position) { m_position = position; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags & 3; }
    CAttachmentList* GetList() const;
    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }

protected:
    void WriteCommonFields(CArchive& ar, int version) const;
    void ReadCommonFields(CArchive& ar, int version);

    int32_t m_width = 20, m_height = 20, m_position = -1;
    uint32_t m_flags = 0;
    int32_t m_storedSize = 0;
    bool m_modified = false;
};

// A file's bytes with its names. The bytes are in memory, or in a copy in the owner's
// attachment folder (the data file then stores only the copy's path), or not there yet.
class CFileAttachment : public CAttachment
{
    KV_DECLARE_SERIAL(CFileAttachment)
public:
    explicit CFileAttachment(CContainer* container = nullptr);
    ~CFileAttachment() override;

    void Serialize(CArchive& ar) override;
    int GetKind() const override { return CK_FILE_ATTACHMENT; }
    int GetClassIndex() const override { return 35; }
    int32_t GetArchiveSize() const override;
    int32_t GetMemorySize(bool countObject) const override;
    CAttachment* CreateEmptyCopy() const override { return new CFileAttachment; }
    bool CopyFrom(const CAttachment& other) override;
    bool IsSameAs(const CAttachment& other) const override;
    bool HasData() const override { return m_hasBytes || !m_copyPath.empty(); }
    CFileAttachment* AsFileAttachment() override { return this; }
    bool IsShownAsImage() const override { return m_shownAsImage; }
    void SetSize(int32_t width, int32_t height) override;
    // Its right-click entries, inserted at position: "&Open..." and "Save &As...".
    bool BuildContextMenu(CKorvaneMenu& menu, size_t position) const override;
    std::string GetDescription() const override;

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
    // The copy in the owner's attachment folder; empty when the bytes are not kept there.
    std::string GetFolderCopyPath() const;

    void SetThumbnail(bool on);
    const std::string& GetCopyPath() const { return m_copyPath; }
    // Kept as a copy in the attachment folder; the data file then stores only its path.
    bool IsOnDisk() const { return !m_copyPath.empty(); }
    // Switches where the bytes are kept: a copy on disk is taken into the data file (the copy
    // stays), bytes inside are written as a new copy into the attachment folder. False, with
    // nothing changed, when the bytes cannot be read or the copy cannot be written.
    bool ReleaseDiskCopy();
    const std::string& GetContentId() const { return m_contentId; }
    void SetContentId(const std::string& id) { m_contentId = id; }
    uint32_t GetAttachMethod() const { return m_attachMethod; }
    void GetCustomSize(int& width, int& height) const { width = m_customWidth, height = m_customHeight; }
    void SetCustomSize(int width, int height) { m_customWidth = width, m_customHeight = height; }

    // The folder where the owner's data file keeps attachment copies, with its final "/";
    // empty when there is none.
    virtual std::string GetAttachmentFolder() const;

protected:
    void WriteRecord(CArchive& ar, int version);
    void ReadRecord(CArchive& ar, int version);
    bool HasCopyInFolder() const;

    mutable std::string m_bytes;
    mutable bool m_hasBytes = false;
    std::string m_fileName, m_displayName, m_copyPath, m_contentId;
    uint32_t m_attachMethod = 0;
    bool m_shownAsImage = false;
    int m_customWidth = 0, m_customHeight = 0;
    std::unique_ptr<CCollectionData> m_related;
};

// The file behind an Attachment item: it lives in the global list of selector files and
// answers its item as its owner.
class CSelectorFileAttachment : public CFileAttachment
{
    KV_DECLARE_SERIAL(CSelectorFileAttachment)
public:
    explicit CSelectorFileAttachment(CContainer* container = nullptr) : CFileAttachment(container) {}

    CAttachment* CreateEmptyCopy() const override { return new CSelectorFileAttachment; }
    bool CopyFrom(const CAttachment& other) override;
    CElementData* GetOwner() const override { return m_owner; }
    int32_t GetMemorySize(bool countObject) const override;
    void SetOwner(CElementData* owner) { m_owner = owner; }
    // The id it was stored with means nothing in the list it joins.
    void ForgetStoredId() { m_id = -1; }
    // Its item's data file keeps its copy: the list of selector files has no owner.
    std::string GetAttachmentFolder() const override;

private:
    CElementData* m_owner = nullptr;
};

// A note's attachments in the order they were added, numbered by NextId.
class CAttachmentList : public CStgContainer, public IDocAttachmentList
{
public:
    explicit CAttachmentList(CDocData* owner = nullptr) : m_owner(owner) {}
    ~CAttachmentList() override;

    // The note's side.
    int GetCount() const override { return static_cast<int>(m_objects.size()); }
    bool Contains(int number) const override { return number != -1 && CContainer::Find(number) != nullptr; }
    bool HasData(int number) const override;
    void Delete(int number) override;
    bool GetFileName(int number, std::string& name) const override;
    // Refuses a name that would leave the attachment folder.
    bool SetFileName(int number, const std::string& name) override;
    bool IsModified(bool contentOnly) const override;
    IDocAttachmentList* Clone() const override;
    void SetOwner(CDocData* owner) override { m_owner = owner; }
    int32_t GetArchiveSize() const override;
    int32_t GetMemorySize() const override;
    void Serialize(CArchive& ar) override;
    // The copy's number; above 99 when the list is full (the copy is then not kept), 0 when
    // there is nothing to copy.
    int CopyAttachmentFrom(const IDocAttachmentList& source, int number) override;
    std::vector<int> GetIds() const override;
    int AddFile(const std::string& path, bool asImage) override;
    bool SaveToFile(int number, const std::string& path) const override;
    std::string GetFolderCopyPath(int number) const override;
    bool IsOnDisk(int number) const override;
    bool ReleaseDiskCopy(int number) override;
    bool BuildContextMenu(int number, CKorvaneMenu& menu, size_t position) const override;
    bool IsSameAs(int number, const IDocAttachmentList& other, int otherNumber) const override;
    bool GetSize(int number, int32_t& width, int32_t& height) const override;
    bool SetSize(int number, int32_t width, int32_t height) override;

    // The container's side.
    CContained* CreateContained(int kind) override;
    CDocData* GetOwner() const { return m_owner; }
    CAttachment* FindAttachment(int number) const;
    CFileAttachment* FindFile(int number) const;
    // Takes the attachment in and gives it the next free number; above 99 (and not kept)
    // when the list is full.
    int AddAttachment(std::unique_ptr<CAttachment> attachment);
    // Takes the attachment out (the caller owns it); the next number handed out is its own.
    std::unique_ptr<CAttachment> RemoveAttachment(int number);
    // Moves every attachment of source in here, keeping its number when keepNumbers is set and
    // the number is free; false when one could not be taken (it is deleted).
    bool TakeOverAll(CAttachmentList& source, bool keepNumbers);
    std::vector<CAttachment*> Attachments() const;

    // The folder where the owner's data file keeps attachment copies, with its final "/";
    // empty when there is none.
    std::string GetAttachmentFolderPath() const;

protected:
    void OnObjectRead(CContained* object) override;

private:
    void Insert(CAttachment* attachment, int number);

    CDocData* m_owner;
};

// Copies each attachment that text names from source into destination (made when null),
// writing the copies' numbers into the commands; commands whose attachment cannot be copied
// go. With deleteOriginals the copied attachments leave source. False when a list is not one
// of these attachment lists.
bool CopyAttachmentsInText(IDocAttachmentList*& destination, std::string& text, IDocAttachmentList* source,
                           bool deleteOriginals);

// Installs the attachment lists as the notes' attachments, with their undo work.
void RegisterAttachments();
