#include "attachments/PgpItemFile.h"

#include "email/HeaderVisibility.h"
#include "email/Recipients.h"
#include "topics/CollData.h"

std::vector<std::string> CPgpItemFile::GetDefaultRecipients() const
{
    std::vector<std::string> addresses;
    CCollectionData* parent = m_item.GetParent();
    if (m_item.GetCaption() != "Message" || !parent || !parent->AsEMail())
        return addresses;
    for (const char* caption : {"To", "Cc", "Bcc"})
        for (const CRecipientEntryText& entry : SplitRecipientEntries(GetFieldTextByCaption(parent, caption, false)))
            if (!entry.address.empty())
                addresses.push_back(entry.address);
    return addresses;
}
