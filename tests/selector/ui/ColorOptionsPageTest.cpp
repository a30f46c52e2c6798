// The "Color" page of the Options dialog and its palette dialog, driven by real X input.

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <string>

#include "app/ColorSetState.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/ColorPalette.h"
#include "foundation/ui/ColorPalette.h"
#include "selector/ui/ColorOptionsPage.h"
#include "support/DialogSteps.h"
#include "views/ui/DocDialogs.h"

namespace {

// The tests change the colour slots, the palette and its descriptions, which are global, so each
// starts from the defaults and puts the former state back.
class ColorOptionsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        // The snapshot has to come before the two resets, or TearDown would restore the defaults
        // instead of what was there.
        m_saved = CColorSetSnapshot::Take();
        ResetColorSlotsToDefaults();
        ResetPaletteAndDescriptions();
        RegisterColorOptionsPage();
    }
    void TearDown() override
    {
        // An empty entry under the same page number takes the place of the page registered in
        // SetUp.
        RegisterOptionsPage(CdColorPage::kPageNumber, {});
        m_saved.Restore();
    }

    static CdColorPage* PageOf(CGlobalOptionsDialog& dialog)
    {
        // The cast gives null when the page under this number is missing or of another type; the
        // tests assert on that before they use it.
        return dynamic_cast<CdColorPage*>(dialog.GetPage(CdColorPage::kPageNumber));
    }
    // A palette cell's centre: two rows of eight colours, the system colour's column on the right.
    static std::string ClickCell(CColorPalette* palette, int cell)
    {
        const wxSize size = palette->GetClientSize();
        // Nine columns: eight of colours and one for the system colour. In a client area of 180 by
        // 39, w is 20 and h is 20, so cell 9 (column 1, row 1) is clicked at 30,30 and the system
        // colour's cell at 170,19.
        const int w = size.x / 9, h = (size.y + 1) / 2;
        const wxPoint centre = cell == kPaletteDefaultCell ? wxPoint(size.x - w / 2, size.y / 2)
                                                           : wxPoint((cell % 8) * w + w / 2, (cell / 8) * h + h / 2);
        return ClickAtPoint(palette, centre);
    }
    static std::string ClickRow(wxListBox* list, int row)
    {
        // The rows' height is not assumed: the scan goes down until a pixel hits the row, then
        // aims four pixels lower, away from its top edge. Like ClickCell, this only returns the
        // input script; the step runner plays it.
        for (int y = 1; y < list->GetClientSize().y; ++y)
            if (list->HitTest(wxPoint(20, y)) == row)
                return ClickAtPoint(list, wxPoint(20, y + 4));
        // The test is marked as failed, and the script does nothing, so the remaining steps can
        // still run and close the dialog.
        ADD_FAILURE() << "row " << row << " not shown";
        return "sleep 0";
    }
    static std::string Selected(wxListBox* list)
    {
        const int selection = list->GetSelection();
        return selection == wxNOT_FOUND ? "" : list->GetString(unsigned(selection)).ToStdString();
    }
    static bool HasConflict(CdColorPage* page, const std::string& line)
    {
        for (unsigned i = 0; i < page->GetConflictList()->GetCount(); ++i)
            if (page->GetConflictList()->GetString(i) == line)
                return true;
        return false;
    }
    static KvColor SystemFace()
    {
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        return RGB(face.Red(), face.Green(), face.Blue());
    }

    CColorSetSnapshot m_saved;
};

TEST_F(ColorOptionsPageTest, ACellChosenColoursTheElementAndAConflictLeadsToItsSecondElement)
{
    // A palette colour unlike its default, to show later that Use Defaults resets the elements'
    // indexes and not the palette.
    SetPaletteColor(2, 0x123456);
    CGlobalOptionsDialog dialog(nullptr, CdColorPage::kPageNumber);
    CdColorPage* page = PageOf(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetElementList()->GetCount(), 30u) << "every row but Calendar Hot Button";
    EXPECT_EQ(Selected(page->GetElementList()), "Selector Background");
    // Slot 0 is at its default of 16, the system colour, so that cell is selected rather than one
    // of the colours 0 to 15.
    EXPECT_EQ(page->GetPalette()->GetSelection(), 16);

    int background = -1, text = -1;
    std::string conflict, afterConflictClick;
    bool conflictsShown = false, conflictsHiddenByDefaults = false;
    // Each step first reads what the input before it has done, then returns the next input. What
    // it reads goes into locals that are checked once the dialog has closed.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickCell(page->GetPalette(), 9); },
        [&] {
            background = theAppSettings.colorSlots[0];
            return ClickRow(page->GetElementList(), 1);
        },
        [&] { return ClickCell(page->GetPalette(), 9); },
        [&] {
            // Both elements now have index 9, so text and background are the same colour and the
            // pair has to be listed.
            text = theAppSettings.colorSlots[1];
            conflictsShown = page->GetConflictList()->IsShown();
            if (page->GetConflictList()->GetCount() > 0)
                conflict = page->GetConflictList()->GetString(0).ToStdString();
            // Back to row 0 first, so that the selection of row 1 after the next click can only
            // come from the conflict list.
            return ClickRow(page->GetElementList(), 0);
        },
        [&] { return ClickRow(page->GetConflictList(), 0); },
        [&] {
            afterConflictClick = Selected(page->GetElementList());
            return ClickCentreOf(dialog.FindWindow(CdColorPage::IDC_USE_DEFAULTS));
        },
        [&] {
            // Looks for this one pair and does not ask for an empty list.
            conflictsHiddenByDefaults = !HasConflict(page, "Selector Background and Selector Text");
            EXPECT_EQ(theAppSettings.colorSlots[0], 16);
            EXPECT_EQ(theAppSettings.colorSlots[1], 16);
            EXPECT_EQ(GetPaletteColor(2), 0x123456u) << "Use Defaults leaves the palette";
            // Row 1 is still selected since the click on the conflict, so this choice goes to slot
            // 1 and slot 0 stays at 16.
            return ClickCell(page->GetPalette(), 4);
        },
        [&] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_OK)); },
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(background, 9);
    EXPECT_EQ(text, 9);
    EXPECT_TRUE(conflictsShown);
    EXPECT_EQ(conflict, "Selector Background and Selector Text");
    EXPECT_EQ(afterConflictClick, "Selector Text") << "the pair's second element, to be changed";
    EXPECT_TRUE(conflictsHiddenByDefaults) << "the pair is gone after Use Defaults";
    EXPECT_EQ(theAppSettings.colorSlots[1], 4) << "OK keeps the last choice";
    EXPECT_EQ(theAppSettings.colorSlots[0], 16);
}

TEST_F(ColorOptionsPageTest, ATextOfTheSystemFaceColourConflictsWithTheSystemBackgroundAndCancelPutsAllBack)
{
    // Makes colour 5 equal to the system face while slot 0 stays at 16, so a comparison of indexes
    // alone would miss the conflict.
    SetPaletteColor(5, SystemFace());
    theAppSettings.colorSlots[1] = 5;
    // This slot has no row in the list, so the page cannot show it, yet Cancel has to bring it
    // back as well.
    theAppSettings.colorSlots[23] = 3;
    CGlobalOptionsDialog dialog(nullptr, CdColorPage::kPageNumber);
    CdColorPage* page = PageOf(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(HasConflict(page, "Selector Background and Selector Text"))
        << "the indexes differ (16 and 5), the colours do not";

    // Two kinds of change come before Cancel: a reset of the elements and a new choice for the row
    // selected at the start. Both have to be undone.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickCentreOf(dialog.FindWindow(CdColorPage::IDC_USE_DEFAULTS)); },
        [&] { return ClickCell(page->GetPalette(), 12); },
        [&] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_CANCEL)); },
    });
    ASSERT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(theAppSettings.colorSlots[1], 5);
    EXPECT_EQ(theAppSettings.colorSlots[0], 16);
    EXPECT_EQ(theAppSettings.colorSlots[23], 3) << "the unlisted row keeps its index";
}

TEST_F(ColorOptionsPageTest, ThePaletteDialogTypesDescriptionsAndItsCancelRestoresThePaletteTheSheetFound)
{
    // Index 3 for row 1 makes the palette dialog open on cell 3, whose description is the one set
    // here.
    theAppSettings.colorSlots[1] = 3;
    PaletteColorDescriptions[3] = "Olive";
    CGlobalOptionsDialog dialog(nullptr, CdColorPage::kPageNumber);
    CdColorPage* page = PageOf(dialog);
    ASSERT_NE(page, nullptr);
    CCustColorPal* custom = nullptr;
    std::string typed;
    bool conflictAfterEdit = false;
    KvColor secondEdit = 0;
    // A step written as a pair waits until its first part is true before its second part runs, so
    // no input is sent to a window or selection that is not there yet.
    const int result = RunDialogSteps(dialog, {
        [&] { return ClickRow(page->GetElementList(), 1); },
        // Alt+C is the page's "&Customize Palette...", not the dialog's Cancel.
        {[&] { return page->GetElementList()->GetSelection() == 1; }, [] { return std::string("key alt+c"); }},
        {[] { return wxWindow::FindWindowById(CCustColorPal::IDD) != nullptr; },
         [&] {
            // Later steps use this pointer. If it stays null, Escape closes what opened, and the
            // conditions with "!custom" let the remaining steps run through instead of waiting.
            custom = dynamic_cast<CCustColorPal*>(wxWindow::FindWindowById(CCustColorPal::IDD));
            if (!custom)
                return std::string("key Escape");
            EXPECT_EQ(custom->GetPalette()->GetSelection(), 3) << "the dialog starts at the element's cell";
            EXPECT_EQ(custom->GetDescription()->GetValue(), "Olive");
            // The first edit of colour 3 (a double click's colour chooser stands in).
            SetPaletteColor(3, SystemFace());
            // The click puts the focus in the field and Ctrl+A selects "Olive", so the typed text
            // replaces it.
            return ClickCentreOf(custom->GetDescription()) + " key ctrl+a type --delay 40 Sky";
        }},
        {[&] { return !custom || PaletteColorDescriptions[3] == "Sky"; },
         [&] {
            // Read before the move to cell 4, so the text must have been stored by the typing
            // itself.
            typed = PaletteColorDescriptions[3];
            return custom ? ClickCell(custom->GetPalette(), 4) : std::string();
        }},
        {[&] { return !custom || custom->GetPalette()->GetSelection() == 4; },
         [&] {
            // The edit reached the page: Selector Text (3) now equals the system face.
            conflictAfterEdit = HasConflict(page, "Selector Background and Selector Text");
            // Made while cell 4 is selected and read back only after the return to cell 3, which
            // shows that changing the cell does not lose an edit.
            SetPaletteColor(4, 0x445566); // the second edit
            return custom ? ClickCell(custom->GetPalette(), 3) : std::string();
        }},
        {[&] { return !custom || custom->GetPalette()->GetSelection() == 3; },
         [&] {
            secondEdit = GetPaletteColor(4);
            return custom ? ClickCentreOf(custom->FindWindow(wxID_CANCEL)) : std::string();
        }},
        {[&] { return TopModalDialog() == &dialog; },
         [&] {
            // The options dialog is on top again, so the palette dialog has closed. Its Cancel has
            // put back both edited colours and the description, though the sheet itself is still
            // open and ends with OK.
            EXPECT_EQ(GetPaletteColor(3), GetStandardColor(3)) << "the palette of the moment the sheet opened";
            EXPECT_EQ(GetPaletteColor(4), GetStandardColor(4));
            EXPECT_EQ(PaletteColorDescriptions[3], "Olive");
            // Colour 3 is no longer the system face, so the conflict the edit brought about must
            // be gone from the page too.
            EXPECT_FALSE(HasConflict(page, "Selector Background and Selector Text"));
            return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_OK));
        }},
    });
    ASSERT_EQ(result, wxID_OK);
    ASSERT_NE(custom, nullptr) << "Alt+C opened the palette dialog";
    EXPECT_EQ(typed, "Sky") << "typing stores the cell's description at once";
    EXPECT_TRUE(conflictAfterEdit);
    EXPECT_EQ(secondEdit, 0x445566u);
    EXPECT_EQ(theAppSettings.colorSlots[1], 3);
}

} // namespace
