#pragma once
// The file of an item (a note's attachment, an image item's picture) as PGP reads and rewrites it.

#include <string>

#include "attachments/Attachment.h"
#include "crypto/Pgp.h"
#include "elements/ElemData.h"

class CPgpItemFile final : public IPgpAttachment
{
public:
    CPgpItemFile(CElementData& item, CFileAttachment& file) : m_item(item), m_file(file) {}
    bool ReadBytes(std::string& bytes) override
    {
        const std::string* held = m_file.GetBytes();
        if (!held)
            return false;
        bytes = *held;
        return true;
    }
    bool WriteBytes(const std::string& bytes) override
    {
        m_file.SetBytes(bytes);
        return true;
    }
    std::string GetFileName() const override { return m_file.GetFileName(); }
    void SetFileName(const std::string& name) override { m_file.SetFileName(name); }
    void MarkChanged() override { m_item.SetChanged(true, true); }

private:
    CElementData& m_item;
    CFileAttachment& m_file;
};
