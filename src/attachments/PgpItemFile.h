#pragma once
// The file of an item (a note's attachment, an image item's picture) as PGP reads and rewrites it.

#include <string>
#include <vector>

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
    // Enciphered bytes are no picture.
    void ShowAsIcon() override { m_file.SetShowAsImage(false, false); }
    void SetPgpRecipients(const std::vector<std::string>& fingerprints) override { m_file.SetPgpRecipients(fingerprints); }
    std::vector<std::string> GetPgpRecipients() const override { return m_file.GetPgpRecipients(); }
    // In an e-mail's "Message": its To, Cc and Bcc addresses.
    std::vector<std::string> GetDefaultRecipients() const override;

private:
    CElementData& m_item;
    CFileAttachment& m_file;
};
