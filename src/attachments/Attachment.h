#pragma once
// Attachments of notes: what every kind shares (CAttachment), a file's bytes with its names
// (CFileAttachment, and CSelectorFileAttachment behind an Attachment item), and the list that
// numbers them (CAttachmentList). A note's text marks each attachment with "\x01A%02d\x02".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attachments/AttachmentShow.h"
#include "attachments/Container.h"
#include "document/DocAttachments.h"

class CCollectionData;
class CElementData;
class CFileData;
class CKorvaneMenu;
class COleDataSource;
class CAttachmentList;
class CFileAttachment;
class COleAttachment;
class CElemAttachment;
class CTempFileAttachment;
class CPictureDecodeJob;
class IMeasureContext;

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
    // The displayed size on dc, which also becomes the width and height; the base reports the
    // call and answers the size it has.
    virtual CAttachmentSize Measure(IMeasureContext& dc);
    // Puts the attachment's data on the source; false when it offered nothing. The base has no
    // data: it reports the call and throws.
    virtual bool RenderData(COleDataSource& source);
    // Drags the attachment's data (rendered into a source of its own, or the given one as the
    // caller filled it) with the allowed effects; the effect of the drop, 0 for none.
    int DoDragDrop(int allowedEffects, COleDataSource* given = nullptr);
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
    // Its right-click entries, inserted at position: "&Open...", "Save &As...", for a picture
    // "View as &Image", "&Thumbnail" and "Reset Si&ze" as they apply, and with PGP "PGP &Decrypt..."
    // for a ".pgp" file (in any case), else "PGP Encr&ypt...", under the others.
    bool BuildContextMenu(CKorvaneMenu& menu, size_t position) const override;
    std::string GetDescription() const override;

    // Name and extension of path; a name in capitals only shows as "Report.txt".
    void SetFileName(const std::string& path);
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const std::string& name) { m_displayName = name; }

    // By the file name's extension: a picture, "TXT", a data file of the program, "LNK".
    virtual bool IsImage() const;
    virtual bool IsTextFile() const;
    virtual bool IsDataFile() const;
    virtual bool IsShellLink() const;
    // The item kind a conversion makes of the file: 1 (a note) for RTF and DOC, 22 (an image)
    // for pictures, else 0.
    int GetImportKind() const;
    // The bytes as text, up to the first zero byte.
    void ReadAsText(std::string& text) const;

    // Reads the file at path whole; false with nothing changed when it cannot be read.
    bool LoadData(const std::string& path);
    // Writes the bytes (those of a temporary copy changed elsewhere first) to path through a
    // temporary file beside it; false when that fails. No bytes make an empty file.
    bool SaveToFile(const std::string& path) const;
    void SetBytes(std::string bytes);
    // The bytes, loaded from the copy in the attachment folder when they are kept there.
    const std::string* GetBytes() const;
    // The bytes as GetBytes reads them, shared: they stay as they are while held.
    std::shared_ptr<const std::string> GetSharedBytes() const;
    // The copy in the owner's attachment folder; empty when the bytes are not kept there.
    std::string GetFolderCopyPath() const;

    void SetThumbnail(bool on);
    const std::string& GetCopyPath() const { return m_copyPath; }
    // Kept as a copy in the attachment folder; the data file then stores only its path.
    bool IsOnDisk() const { return !m_copyPath.empty(); }
    // Switches where the bytes are kept: a copy on disk is taken into the data file (the copy
    // stays), bytes inside are written as a new copy into the attachment folder. False, with
    // nothing changed, when the bytes cannot be read or the copy cannot be written.
    bool ReleaseDiskCopy() { return ToggleDiskCopy(false); }
    bool ToggleDiskCopy(bool deleteOldCopy);
    // Switches to the way StoreAttachmentsOnDisk asks for, when it differs (the old copy stays).
    void ApplyStorageSetting();

    // The data file being loaded or saved on this thread, else the nearest one above the owner.
    CFileData* GetOwningDataFile() const;
    // Where the copy is (its recorded name inside the folder it was found in or written to);
    // with no copy, a free name in the attachment folder (nothing is recorded); empty when
    // there is no attachment folder.
    std::string GetDiskCopyPath() const;
    // With StoreAttachmentsOnDisk on, writes the bytes (the file's, or the block's) as a new
    // copy in the attachment folder and records it, keeping the bytes as its cache; false
    // when the setting is off or the copy cannot be made.
    bool StoreAsDiskCopy(const std::string& bytes);
    bool StoreFileAsDiskCopy(const std::string& sourcePath);
    // With StoreAttachmentsOnDisk on, writes the bytes as a new copy and drops them from
    // memory; false (the bytes stay) when it is off, there are none or the copy fails.
    bool SaveStreamToDiskCopy();
    // Copies the copy into targetFolder (made when missing) under a free name and records it;
    // false when it already lies there. When that copy cannot be made, the bytes come back
    // into memory, so the attachment never depends on the old folder.
    bool MoveDiskCopy(const std::string& targetFolder);
    const std::string& GetContentId() const { return m_contentId; }
    void SetContentId(const std::string& id) { m_contentId = id; }
    uint32_t GetAttachMethod() const { return m_attachMethod; }
    void GetCustomSize(int& width, int& height) const { width = m_customWidth, height = m_customHeight; }
    void SetCustomSize(int width, int height) { m_customWidth = width, m_customHeight = height; }

    // The folder where the owner's data file keeps attachment copies, with its final "/";
    // empty when there is none.
    virtual std::string GetAttachmentFolder() const;

    // Showing (AttachmentShow.cpp): the file type's icon, the decoded picture, the form.
    std::shared_ptr<CAttachmentPicture> GetIcon();
    bool DecodePicture();
    void FreePicture();
    // The decoded picture when shown as image, else null; always its whole pixels.
    const CAttachmentPicture* GetPicture();
    // As GetPicture, decoded anew when the owner's background colour changed since.
    const CAttachmentPicture* GetPictureForDrawing();
    // The picture to draw into width x height: the one decoded for the thumbnail box while
    // its pixels cover that, else the whole picture.
    const CAttachmentPicture* GetPictureForDrawing(int width, int height);
    // Queues the decoding of a picture in thumbnail form on the workers, so that measuring
    // finds it decoded; nothing for other forms, decoded pictures and kinds the host decodes
    // only on the user-interface thread.
    void QueueDecodeAhead();
    // As QueueDecodeAhead, with the job added to jobs for the caller to queue with others.
    void MakeDecodeAhead(std::vector<std::shared_ptr<CPictureDecodeJob>>& jobs);
    bool SetShowAsImage(bool on, bool onlyRecord);
    void SetShowAsThumbnail(bool on);
    bool IsLargerThanThumbnail() const override;
    // A picture inserted into a text starts as a thumbnail when InsertImageAsThumbnail is on,
    // unless it is narrower than windowWidth (0: not known).
    void ApplyInsertAsThumbnail(int windowWidth);
    void ResetSize();
    CAttachmentSize Measure(IMeasureContext& dc) override;
    // The file as a virtual file, and as a private temporary copy that other programs take
    // from a URI list; false without bytes.
    bool RenderData(COleDataSource& source) override;
    // The file's name as a virtual file is called: the file name's last part, else the
    // display name's.
    std::string VirtualFileName() const;

    // Opening (AttachmentOpen.cpp): temporary copies in the private folder, their write-back.
    bool MakeTempCopy();
    std::string GetTempCopyPath() const;
    // The copy in the attachment folder, else the temporary copy; false when none can be made.
    bool GetOpenPath(std::string& path);
    bool HasChangedTempCopy() const;
    void WriteBackIfChanged();
    // The bytes of the temporary copy another program changed become the attachment's.
    void TakeBackTempCopy(std::string bytes);
    // The list of temporary objects deleted the copy (at the program's end).
    void ForgetTempCopy(const CTempFileAttachment* copy)
    {
        if (m_tempCopy.get() == copy)
            (void)m_tempCopy.release();
    }
    // Encrypts (through the recipients dialog) or decrypts the bytes with PGP, taking a copy in
    // the attachment folder into the data file for the span; true when done.
    bool PgpProcess(bool encrypt);
    // The keys the bytes were encrypted to when last deciphered in this run (fingerprints).
    const std::vector<std::string>& GetPgpRecipients() const { return m_pgpRecipients; }
    void SetPgpRecipients(std::vector<std::string> fingerprints) { m_pgpRecipients = std::move(fingerprints); }
    // Opens the file in the desktop's program for its type, after the virus warning for an
    // attachment from outside; a ".pgp" file is offered for decrypting first.
    void Open() override;
    // Before opening: a ".pgp" file is decrypted (after the question while bit 3 of
    // DontAskMeAgain is set); false when it is still encrypted, with nothing to open.
    bool DecryptBeforeOpening();
    // Came from outside (received, pasted or dropped from another program); also true in a
    // shared data file or one kept on a site.
    bool IsFromOutside() const;
    void SetFromOutside(bool outside) { m_fromOutside = outside; }

protected:
    void WriteRecord(CArchive& ar, int version);
    void ReadRecord(CArchive& ar, int version);
    // The copy, when it exists as a regular file inside the folder it is known in; else empty.
    std::string ExistingCopy() const;
    // The name a new copy starts from: the display name, else the file name, as a base name.
    std::string CopyBaseName() const;
    // Writes bytes as a new file under a free name made from the display name in folder (made
    // when missing); the path, empty on failure.
    std::string WriteNewCopy(const std::string& folder, const std::string& bytes) const;
    // Writes the bytes as a new copy and drops them from memory, whatever the setting; false
    // (the bytes stay) when there are none or the copy fails.
    bool WriteStreamToDiskCopy();

    // Never changed in place: a picture decoding on a worker keeps the bytes it was queued with.
    mutable std::shared_ptr<const std::string> m_bytes = EmptyBytes();
    mutable bool m_hasBytes = false;
    std::string m_fileName, m_displayName, m_copyPath, m_contentId;
    // The attachment folder the copy lives in: the owning data file's when the record was read
    // or the copy written. Only the recorded path's name counts, inside this folder.
    mutable std::string m_copyFolder;
    uint32_t m_attachMethod = 0;
    bool m_shownAsImage = false;
    int m_customWidth = 0, m_customHeight = 0;
    std::unique_ptr<CCollectionData> m_related;
    std::unique_ptr<CTempFileAttachment> m_tempCopy;
    // Drops a picture queued on the workers (its result with it).
    void DropDecodeAhead();
    static std::shared_ptr<const std::string> EmptyBytes();

    mutable std::shared_ptr<CAttachmentPicture> m_icon, m_picture;
    int m_backgroundAtDecode = -1;
    std::shared_ptr<CPictureDecodeJob> m_decodeAhead;
    bool m_fromOutside = false;
    std::vector<std::string> m_pgpRecipients;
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

// An item of the program kept inside a text (an e-mail inside another): it owns the item, which
// sits in the holder topic while embedded so that it has a parent.
class CElemAttachment : public CAttachment
{
    KV_DECLARE_SERIAL(CElemAttachment)
public:
    explicit CElemAttachment(CContainer* container = nullptr) : CAttachment(container) {}
    ~CElemAttachment() override;

    int GetKind() const override { return CK_ELEMENT_ATTACHMENT; }
    int GetClassIndex() const override { return 37; }
    // The item's record (an object record) in place of a storage image; answers the item's
    // archive-size estimate, which becomes the stored size.
    uint32_t WriteToArchive(CArchive& ar) override;
    uint32_t ReadFromArchive(CArchive& ar) override;
    int32_t GetArchiveSize() const override;
    int32_t GetMemorySize(bool countObject) const override;
    CAttachment* CreateEmptyCopy() const override { return new CElemAttachment; }
    // The common fields and a clone of the other's item; false when the clone fails.
    bool CopyFrom(const CAttachment& other) override;
    bool IsSameAs(const CAttachment& other) const override;
    bool HasData() const override { return m_item != nullptr; }
    CElemAttachment* AsElemAttachment() override { return this; }
    // Shows the item in a window of its own, read-only when the owner is.
    void Open() override;
    std::string GetDescription() const override;
    // The icon with the item's caption wrapped below it; the icon alone without an item.
    CAttachmentSize Measure(IMeasureContext& dc) override;
    // The item as it goes to the clipboard; false without an item.
    bool RenderData(COleDataSource& source) override;

    // Takes the item in (it joins the holder topic); an item already held is deleted.
    void SetItem(CElementData* item);
    CElementData* GetItem() const { return m_item; }
    // Takes the item out of the holder topic without deleting it; the caller owns it.
    CElementData* ReleaseItem();
    const std::string& GetCaption() const { return m_caption; }

private:
    std::string m_caption;
    CElementData* m_item = nullptr;
};

// The topic that holds the items embedded in item attachments, outside the tree; emptied by
// ReleaseHolderTopic at exit.
CCollectionData& HolderTopic();
void ReleaseHolderTopic();

// A note's attachments in the order they were added, numbered by NextId.
class CAttachmentList : public CStgContainer, public IDocAttachmentList
{
public:
    explicit CAttachmentList(CDocData* owner = nullptr) : m_owner(owner) {}
    // A list of that owner with copies of the other's attachments under their ids; copying
    // stops at the first that cannot be copied.
    CAttachmentList(const CAttachmentList& other, CDocData* owner);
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
    int AddFile(const std::string& path, bool asImage, bool fromOutside) override;
    bool SaveToFile(int number, const std::string& path) const override;
    std::string GetFolderCopyPath(int number) const override;
    bool IsOnDisk(int number) const override;
    bool ReleaseDiskCopy(int number) override;
    bool BuildContextMenu(int number, CKorvaneMenu& menu, size_t position) const override;
    bool IsSameAs(int number, const IDocAttachmentList& other, int otherNumber) const override;
    bool GetSize(int number, int32_t& width, int32_t& height) const override;
    bool SetSize(int number, int32_t width, int32_t height) override;
    bool Open(int number) override;
    bool PgpProcess(int number, bool encrypt) override;
    bool Measure(int number, IMeasureContext& dc, int32_t& width, int32_t& height) override;
    bool IsShownAsImage(int number) const override;
    bool IsAttachedItem(int number) const override;
    bool SetShowAsImage(int number, bool on) override;
    bool SetShowAsThumbnail(int number, bool on) override;
    bool ResetSize(int number) override;
    // Queues the pictures in thumbnail form on the decoding workers (CFileAttachment::QueueDecodeAhead).
    void DecodePicturesAhead() override;
    bool RenderData(int number, COleDataSource& source) override;
    int CacheFiles(COleDataSource& source) override;
    int DoDragDrop(int number, COleDataSource& source, int allowedEffects) override;
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool asImage) override;

    // The container's side.
    // Kind 1 a file, 2 an embedded object (its maker registered by RegisterContainedKind), 3 an
    // item; null for another kind.
    CContained* CreateContained(int kind) override;
    // A copy of attachment added here (under its id with keepId); false, with nothing added,
    // when it cannot be copied.
    bool AddCopy(const CAttachment& attachment, bool keepId);
    bool AppendCopiesFrom(const CAttachmentList& other, bool keepIds);
    bool SetAdviseAll(bool connect);
    int64_t GetTotalStoredSize() const;
    // Some file attachment has a temporary copy that was changed or is gone since it was made
    // (asked of AttachmentsHost().temporaryCopies).
    bool HasChangedTemporaryCopies() const;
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
    // The list of selector files: no owner, and ids above 99 are handed out.
    bool IsSelectorFileList() const { return m_selectorFiles; }

    // The folder where the owner's data file keeps attachment copies, with its final "/";
    // empty when there is none.
    std::string GetAttachmentFolderPath() const;

protected:
    void OnObjectRead(CContained* object) override;

private:
    friend CAttachmentList& SelectorFiles();
    void Insert(CAttachment* attachment, int number);

    CDocData* m_owner;
    bool m_selectorFiles = false;
};

// Makers of the contained kinds other folders' units supply (an embedded object): a new empty
// attachment in no container.
using ContainedMaker = CAttachment* (*)();
void RegisterContainedKind(int kind, ContainedMaker maker);

// The program-wide list of selector files: the files of Attachment items, one each, found by
// the id the item keeps (ids pass 99; they never appear in a text). Emptied at exit.
CAttachmentList& SelectorFiles();
// Takes the file in and answers its new id (0 when it is null).
int AddSelectorFile(std::unique_ptr<CSelectorFileAttachment> file);
// The file of that id, or null.
CSelectorFileAttachment* FindSelectorFile(int id);
// Takes the file of that id out and deletes it.
void DeleteSelectorFile(int id);
void ClearSelectorFiles();

// The text without control characters and without \ / : * ? " < > |.
std::string MakeValidFileName(const std::string& text);
// The attachment folder of a data-file path ("Notes_kvb_files/" beside "Notes.kvb"), or of a data
// file (empty for one kept on a server or without a path).
std::string MakeAttachmentFolderName(const std::string& dataFilePath);
std::string GetAttachmentFolderOf(CFileData* file);

// Copies each attachment that text names from source into destination (made when null),
// writing the copies' numbers into the commands; commands whose attachment cannot be copied
// go. With deleteOriginals the copied attachments leave source. False when a list is not one
// of these attachment lists.
bool CopyAttachmentsInText(IDocAttachmentList*& destination, std::string& text, IDocAttachmentList* source,
                           bool deleteOriginals);

// Installs the attachment lists as the notes' attachments, with their undo work.
void RegisterAttachments();
