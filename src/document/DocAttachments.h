#pragma once
// The attachment list of a note as the document model uses it. The attachments subsystem
// supplies the implementation through its host; without one a note has no attachment list,
// and a record that carries one cannot be read.

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CDocData;

class CAttachmentList
{
public:
    virtual ~CAttachmentList() = default;

    virtual int GetCount() const = 0;
    virtual bool Contains(int number) const = 0;  // an attachment with that number exists
    virtual bool HasData(int number) const = 0;   // it holds bytes (a stream or a disk copy)
    virtual void Delete(int number) = 0;          // takes it out of the list and deletes it
    // True for a file attachment, with its file name.
    virtual bool GetFileName(int number, std::string& name) const = 0;
    // Renames a file attachment; false when there is none with that number.
    virtual bool SetFileName(int number, const std::string& name) { (void)number, (void)name; return false; }
    virtual bool IsModified(bool contentOnly) const = 0;
    virtual CAttachmentList* Clone() const = 0;   // the caller sets the owner
    // Estimated bytes in an archive and in memory.
    virtual int32_t GetArchiveSize() const { return 0; }
    virtual int32_t GetMemorySize() const { return 0; }
    virtual void SetOwner(CDocData* owner) = 0;
    virtual void Serialize(CArchive& ar) = 0;
    // Copies the attachment with that number of another list into this one; answers the copy's
    // number, or 0 when it could not be copied.
    virtual int CopyAttachmentFrom(const CAttachmentList& source, int number)
    {
        (void)source, (void)number;
        return 0;
    }
};

// What the document model asks of the attachments subsystem.
class IDocAttachmentHost
{
public:
    virtual ~IDocAttachmentHost() = default;
    // A new, empty attachment list of the note (the caller owns it); null, the default, when
    // there are no attachments to hold them.
    virtual CAttachmentList* NewAttachmentList(CDocData* /*owner*/) { return nullptr; }
};

// The installed host (never null); installing null restores the default. Answers the previous.
IDocAttachmentHost& GetDocAttachmentHost();
IDocAttachmentHost* SetDocAttachmentHost(IDocAttachmentHost* host);

// The dialogs of the attachment commands, installed by the window code; the default chooses
// nothing.
class IAttachmentDialogs
{
public:
    virtual ~IAttachmentDialogs() = default;
    // Existing files to attach, pictures for asImages; false when cancelled.
    virtual bool ChooseFiles(bool asImages, std::vector<std::string>& paths)
    {
        (void)asImages, (void)paths;
        return false;
    }
    // A file to save into: path holds the suggested name before and the chosen path after;
    // false when cancelled.
    virtual bool ChooseSaveFile(const std::string& title, std::string& path)
    {
        (void)title, (void)path;
        return false;
    }
    // The folder to save all attachments in, shown first at folder; false when cancelled.
    virtual bool ChooseFolder(std::string& folder)
    {
        (void)folder;
        return false;
    }
};

IAttachmentDialogs& GetAttachmentDialogs();
IAttachmentDialogs* SetAttachmentDialogs(IAttachmentDialogs* dialogs);
