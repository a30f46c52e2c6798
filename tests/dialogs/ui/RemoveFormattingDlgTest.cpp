/*
 * Checks a dialog that chooses which styles to strip from a topic and whether its text, its
 * caption or both are affected. The fixture supplies a note to act on and puts the global default
 * attributes back after each test. One test reads the controls straight after construction,
 * without showing the dialog; the other runs it modally while a second thread clicks. In both, the
 * ticked styles travel through the bit word theAppSettings.defaultAttributes.
 */
#include "dialogs/ui/RemoveFormattingDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <memory>

#include "app/AppSettings.h"
#include "commands/RemoveFormatting.h"
#include "commands/TestCommandSelector.h"
#include "dialogs/ui/DialogInput.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocViewIface.h"
#include "elements/ElemOptions.h"
#include "foundation/HelpTopic.h"
#include "topics/CollData.h"

namespace {

class RemoveFormattingDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_word = theAppSettings.defaultAttributes;
        m_options = GetElementOptions();
        m_note = std::make_unique<CDocData>();
        m_note->SetCaption("Note");
    }
    void TearDown() override
    {
        // The word saved from theAppSettings goes into both settings objects, so a choice stored
        // by one test can't reach the next.
        theAppSettings.defaultAttributes = m_word;
        theDocEditSettings.defaultAttributes = uint32_t(m_word);
        SetElementOptions(m_options);
    }
    wxCheckBox* Box(CDefaultAttributesDlg& dialog, int id) { return static_cast<wxCheckBox*>(dialog.FindWindow(id)); }

    int m_word = 0;
    ElementOptions m_options;
    std::unique_ptr<CDocData> m_note;
    CInstalledTestSelector m_selector;
};

TEST_F(RemoveFormattingDlgTest, TheBoxesShowTheStoredChoiceAndACollapsedTopicOffersOnlyItsCaption)
{
    // 0x4000 is 1 << 14. Together with FC_BOLD it accounts for the two boxes the loop expects
    // ticked, bits 3 and 14; FC_RESET ticks none.
    theAppSettings.defaultAttributes = int(FC_RESET | FC_BOLD | 0x4000);
    {
        CDefaultAttributesDlg dialog(nullptr, m_note.get());
        EXPECT_EQ(dialog.GetTitle(), "Remove Formatting");
        EXPECT_EQ(GetHelpTopic(), CDefaultAttributesDlg::kHelpTopic);
        for (const CFormattingStyleBox& entry : RemoveFormattingStyleBoxes())
            EXPECT_EQ(dialog.GetStyleBox(entry.control)->GetValue(), entry.bit == 3 || entry.bit == 14) << entry.label;
        EXPECT_TRUE(Box(dialog, CDefaultAttributesDlg::IDC_TEXT)->GetValue());
        EXPECT_TRUE(Box(dialog, CDefaultAttributesDlg::IDC_CAPTION)->IsEnabled());
    }
    CCollectionData closed;
    closed.SetExpanded(false);
    CDefaultAttributesDlg dialog(nullptr, &closed);
    wxCheckBox* text = Box(dialog, CDefaultAttributesDlg::IDC_TEXT);
    wxCheckBox* caption = Box(dialog, CDefaultAttributesDlg::IDC_CAPTION);
    // IsShown reads a control's own flag, so it answers here although the dialog itself isn't on
    // screen.
    EXPECT_FALSE(text->IsShown());
    EXPECT_TRUE(caption->IsShown());
    EXPECT_TRUE(caption->GetValue());
    EXPECT_FALSE(caption->IsEnabled());
}

TEST_F(RemoveFormattingDlgTest, OkWithoutAScopeStaysAndClearAllThenOkStoresEveryStyleAndResetsTheCaption)
{
    theAppSettings.defaultAttributes = int(FC_RESET);
    m_note->SetBold(true);
    m_note->SetUnderline(true);
    CDefaultAttributesDlg dialog(nullptr, m_note.get());
    // The first two clicks untick both scope boxes, so the first OK has to leave the dialog open.
    // Had it closed there, Clear All would not have run and the stored word would still be
    // FC_RESET alone.
    std::thread input = ClickInto(CDefaultAttributesDlg::IDD,
                                  {CDefaultAttributesDlg::IDC_TEXT, CDefaultAttributesDlg::IDC_CAPTION, wxID_OK,
                                   CDefaultAttributesDlg::IDC_CLEAR_ALL, CDefaultAttributesDlg::IDC_CAPTION, wxID_OK});
    const int result = dialog.ShowModal();
    input.join();
    EXPECT_EQ(result, wxID_OK);
    // Every box's bit is stored, the reset bit kept.
    EXPECT_EQ(uint32_t(theAppSettings.defaultAttributes), FC_RESET | RemoveFormattingStyleBits());
    // 0x45FF is bits 0 to 8 plus 10 and 14, eleven styles in all. A style added to or taken from
    // the dialog changes this number.
    EXPECT_EQ(RemoveFormattingStyleBits(), 0x45FFu);
    EXPECT_FALSE(m_note->HasAttr(Attr::Bold));
    EXPECT_FALSE(m_note->HasAttr(Attr::Underline));
}

} // namespace
