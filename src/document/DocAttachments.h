#pragma once
// The attachment list of a note as the document model uses it, by the attachments' numbers.
// The attachments subsystem supplies the implementation through DocumentHost().attachments;
// without one a note has no attachment list, and a record that carries one cannot be read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/DocumentHost.h"

class CArchive;
class CDocData;
class CKorvaneMenu;
class COleDataSource;
class IMeasureContext;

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

class IDocAttachmentList
{
public:
    virtual ~IDocAttachmentList() = default;

    virtual int GetCount() const = 0;
    virtual bool Contains(int number) const = 0;  // an attachment with that number exists
    virtual bool HasData(int number) const = 0;   // it holds bytes (a stream or a disk copy)
    virtual void Delete(int number) = 0;          // takes it out of the list and deletes it
    // True for a file attachment, with its file name.
    virtual bool GetFileName(int number, std::string& name) const = 0;
    // Renames a file attachment; false when there is none with that number.
    virtual bool SetFileName(int number, const std::string& name) { (void)number, (void)name; return false; }
    virtual bool IsModified(bool contentOnly) const = 0;
    virtual IDocAttachmentList* Clone() const = 0;   // the caller sets the owner
    // Estimated bytes in an archive and in memory.
    virtual int32_t GetArchiveSize() const { return 0; }
    virtual int32_t GetMemorySize() const { return 0; }
    virtual void SetOwner(CDocData* owner) = 0;
    virtual void Serialize(CArchive& ar) = 0;
    // Copies the attachment with that number of another list into this one; answers the copy's
    // number, or 0 when it could not be copied.
    virtual int CopyAttachmentFrom(const IDocAttachmentList& source, int number)
    {
        (void)source, (void)number;
        return 0;
    }
    // The numbers in the order the attachments were added.
    virtual std::vector<int> GetIds() const { return {}; }
    // A new file attachment with the file's bytes (a picture for asImage; fromOutside: another
    // program gave the file): its number, above 99 when the list is full (nothing is kept), 0
    // when the file cannot be read.
    virtual int AddFile(const std::string& path, bool asImage, bool fromOutside = false)
    {
        (void)path, (void)asImage, (void)fromOutside;
        return 0;
    }
    // The same for a virtual file of a drop or paste: its name and bytes, from outside.
    virtual int AddVirtualFile(const std::string& name, const std::string& bytes, bool asImage)
    {
        (void)name, (void)bytes, (void)asImage;
        return 0;
    }
    // Puts attachment number on the source as a copy of it goes to other places: a file as an
    // Attachment item with its file, an item as itself; false when nothing was offered.
    virtual bool RenderData(int number, COleDataSource& source) { (void)number, (void)source; return false; }
    // Puts the file attachments on the source as virtual files, in list order (one descriptor
    // entry and "FileContents" index each); the number put.
    virtual int CacheFiles(COleDataSource& source) { (void)source; return 0; }
    // Drags attachment number with the source the caller filled; the drop's effect, 0 for none.
    virtual int DoDragDrop(int number, COleDataSource& source, int allowedEffects)
    {
        (void)number, (void)source, (void)allowedEffects;
        return 0;
    }
    // Writes the file attachment's bytes to path; false when there are none or writing fails.
    virtual bool SaveToFile(int number, const std::string& path) const { (void)number, (void)path; return false; }
    // The file attachment's copy in the owner's attachment folder, or empty.
    virtual std::string GetFolderCopyPath(int number) const { (void)number; return {}; }
    // The file attachment's bytes are kept as a copy in the attachment folder.
    virtual bool IsOnDisk(int number) const { (void)number; return false; }
    // Switches where the file attachment's bytes are kept; false with nothing changed.
    virtual bool ReleaseDiskCopy(int number) { (void)number; return false; }
    // The attachment's right-click entries, inserted at position.
    virtual bool BuildContextMenu(int number, CKorvaneMenu& menu, size_t position) const
    {
        (void)number, (void)menu, (void)position;
        return false;
    }
    // Both attachments exist and hold the same content.
    virtual bool IsSameAs(int number, const IDocAttachmentList& other, int otherNumber) const
    {
        (void)number, (void)other, (void)otherNumber;
        return false;
    }
    // The displayed size; false when there is no attachment with that number.
    virtual bool GetSize(int number, int32_t& width, int32_t& height) const
    {
        (void)number, (void)width, (void)height;
        return false;
    }
    virtual bool SetSize(int number, int32_t width, int32_t height)
    {
        (void)number, (void)width, (void)height;
        return false;
    }
    // It holds an item of the program (an attached e-mail message) rather than a file.
    virtual bool IsAttachedItem(int number) const { (void)number; return false; }
    // Whether the editor's handles may resize it: a picture shown as itself.
    virtual bool CanResize(int number) const { return IsShownAsImage(number); }
    // Opens the attachment in the desktop's program; false when there is none with the number.
    virtual bool Open(int number) { (void)number; return false; }
    // Encrypts (through the recipients dialog) or decrypts the file's bytes with PGP; false when
    // not done.
    virtual bool PgpProcess(int number, bool encrypt) { (void)number, (void)encrypt; return false; }
    // The displayed size on dc (its font selected); false when the list cannot measure it.
    virtual bool Measure(int number, IMeasureContext& dc, int32_t& width, int32_t& height)
    {
        (void)number, (void)dc, (void)width, (void)height;
        return false;
    }
    // A file attachment shown as its picture, switched to and from its icon, to and from the
    // thumbnail box, and back to the picture's own size; false when nothing changed.
    virtual bool IsShownAsImage(int number) const { (void)number; return false; }
    virtual bool SetShowAsImage(int number, bool on) { (void)number, (void)on; return false; }
    virtual bool SetShowAsThumbnail(int number, bool on) { (void)number, (void)on; return false; }
    virtual bool ResetSize(int number) { (void)number; return false; }
    // Starts decoding the pictures the layout will measure, on workers; by default nothing.
    virtual void DecodePicturesAhead() {}
};
