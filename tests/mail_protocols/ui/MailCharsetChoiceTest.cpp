/*
 * Checks the list of charsets offered for sending: its rows, the code page kept with each row, and
 * the way from a code page to a selection and back. FillCharsetComboBox adds the rows and selects
 * one, and GetSelectedCharsetCodePage reads the selected row's code page. US-ASCII is row 0 with
 * code page 0, and it is also the selection when the wanted code page is not in the list. The
 * wxChoice sits in a frame that is never shown, as no input is sent.
 */
#include "mail_protocols/ui/MailCharsetChoice.h"

#include "mail_protocols/MailCharsets.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>

namespace {

class MailCharsetChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "charsets");
        m_choice = new wxChoice(m_frame, wxID_ANY);
    }
    void TearDown() override { m_frame->Destroy(); }
    // The row's client data is the number itself stored in the pointer, not the address of
    // anything, so it must never be followed or freed.
    int CodePageAt(unsigned i) const { return int(reinterpret_cast<intptr_t>(m_choice->GetClientData(i))); }

    wxFrame* m_frame = nullptr;
    wxChoice* m_choice = nullptr;
};

TEST_F(MailCharsetChoice, OffersTheConvertibleCharsetsInTableOrderAfterUsAscii)
{
    FillCharsetComboBox(*m_choice, 65001);
    ASSERT_GT(m_choice->GetCount(), 2u);
    EXPECT_EQ(m_choice->GetString(0), "US-ASCII");
    EXPECT_EQ(CodePageAt(0), 0);

    // The expected rows are worked out from the charset table by the same rule, table order
    // without the code pages that cannot be converted, so the test follows the table when it
    // grows.
    std::vector<int> expected;
    for (const int codePage : GetSendingCharsetCodePages())
        if (IsCodePageValid(codePage)) expected.push_back(codePage);
    std::vector<int> offered;
    for (unsigned i = 1; i < m_choice->GetCount(); ++i) {
        offered.push_back(CodePageAt(i));
        std::string name;
        CodePageToCharset(CodePageAt(i), &name);
        EXPECT_EQ(m_choice->GetString(i).utf8_string(), name);
    }
    EXPECT_EQ(offered, expected);
    // iconv has UTF-8 and KOI8-R, the program's own table DOS-720, and nothing has HZ.
    EXPECT_NE(std::find(offered.begin(), offered.end(), 20866), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), 720), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), 52936), offered.end());

    EXPECT_EQ(m_choice->GetStringSelection(), "Unicode (UFT-8)");
    EXPECT_EQ(GetSelectedCharsetCodePage(*m_choice), 65001);
}

TEST_F(MailCharsetChoice, SelectsUsAsciiWhenTheCodePageIsNotOffered)
{
    // Three ways to end at US-ASCII: its own code page, one that cannot be converted, and one that
    // is in no table. The box is emptied before each fill so that rows do not pile up.
    for (const int codePage : {0, 52936, 12345}) {
        m_choice->Clear();
        FillCharsetComboBox(*m_choice, codePage);
        EXPECT_EQ(m_choice->GetSelection(), 0) << codePage;
        EXPECT_EQ(GetSelectedCharsetCodePage(*m_choice), 0) << codePage;
    }
}

} // namespace
