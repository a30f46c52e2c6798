// The files of a received message become Attachment items holding them, captioned with the file
// name and keeping the part's content identifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ReceivedAttachmentItems.h"
#include "elements/ElementsHost.h"
#include "email/ReceivedMessage.h"
#include "foundation/Threads.h"

namespace {

class ReceivedAttachmentItemsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterAttachmentItems();
        InstallReceivedAttachmentItems();
    }
    void TearDown() override
    {
        ReceivedMessageHost().items.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        SetThreadContext(nullptr);
    }

private:
    CGlobalData m_context;
};

TEST_F(ReceivedAttachmentItemsTest, AFileOfAMessageBecomesAnAttachmentItem)
{
    CReceivedAttachment file;
    file.fileName = "Plan.pdf";
    file.bytes = std::string("%PDF-1.4\0figures", 16);
    file.contentId = "<part1@example.org>";
    std::unique_ptr<CElementData> item(ReceivedMessageHost().items.Get().NewAttachmentItem(file));
    ASSERT_NE(item, nullptr);
    CAttachmentData* attachment = item->AsAttachment();
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->GetCaption(), "Plan.pdf");
    EXPECT_EQ(attachment->GetContentId(), "<part1@example.org>");
    ASSERT_NE(attachment->GetAttachment(), nullptr);
    ASSERT_NE(attachment->GetAttachment()->GetBytes(), nullptr);
    EXPECT_EQ(*attachment->GetAttachment()->GetBytes(), file.bytes);
    EXPECT_EQ(attachment->GetAttachment()->GetContentId(), "<part1@example.org>");
    EXPECT_EQ(attachment->GetAttachmentDisplayName(), "Plan.pdf");
}

} // namespace
