#pragma once
// The attachment list of a note as the document model uses it. The attachments subsystem
// supplies the implementation through DocumentHost().attachments; without one a note has no
// attachment list, and a record that carries one cannot be read.

#include <cstdint>
#include <string>
#include <vector>

#include "document/DocumentHost.h"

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
