/*
 * A small dialog derived from CTipBoxDlg holds controls in different states, and the pointer is
 * moved over them one after another. After each move the test waits for the tip text to change and
 * then looks at the icon, which should be lit only where a control has a tip of its own. Positions
 * are fixed in the constructor, so the table of moves in the test has to change together with the
 * layout.
 */
#include "foundation/ui/TipBoxDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "support/WxTestLoop.h"

namespace {

class CTipsDialog : public CTipBoxDlg
{
public:
    enum { IDC_DISABLED = 100, IDC_WITH_TIP = 101, IDC_WITHOUT_TIP = 102, IDC_HIDDEN = 103 };

    CTipsDialog() : CTipBoxDlg(nullptr, wxID_ANY, "Tips", wxDEFAULT_DIALOG_STYLE)
    {
        SetClientSize(400, 300);
        auto* disabled = new wxCheckBox(this, IDC_DISABLED, "Disabled", wxPoint(10, 10), wxSize(150, 30));
        disabled->Disable();
        new wxButton(this, IDC_WITH_TIP, "With tip", wxPoint(10, 50), wxSize(150, 30));
        new wxButton(this, IDC_WITHOUT_TIP, "Without tip", wxPoint(10, 90), wxSize(150, 30));
        new wxButton(this, IDC_HIDDEN, "Hidden", wxPoint(10, 130), wxSize(150, 30));
        // Hidden but given a tip in SetupTips, so the test can tell whether a control that isn't
        // visible still claims its area.
        FindWindow(IDC_HIDDEN)->Hide();
        new wxButton(this, wxID_OK, "OK", wxPoint(200, 10), wxSize(90, 30));
        new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(300, 10), wxSize(90, 30));
        new wxStaticBitmap(this, CTipBoxHelper::kTipIconId, TipBoxIcon(false), wxPoint(10, 220), wxSize(32, 32));
        new wxStaticText(this, CTipBoxHelper::kTipTextId, "", wxPoint(50, 225), wxSize(340, 40));
    }
    wxString Tip() const { return FindWindow(CTipBoxHelper::kTipTextId)->GetLabel(); }
    // Whether the icon shows the lit bulb of a tip.
    bool TipIconLit() const
    {
        // One pixel decides: strong red with little blue counts as lit. White, with 255 in both,
        // fails on the blue.
        const wxImage icon = static_cast<wxStaticBitmap*>(FindWindow(CTipBoxHelper::kTipIconId))->GetBitmap().ConvertToImage();
        return icon.GetBlue(16, 11) < 100 && icon.GetRed(16, 11) > 200;
    }

private:
    // OK and Cancel are left out here although the test expects texts for them, so those must come
    // from the base class. The button without a tip is left out to get the general hint.
    void SetupTips() override
    {
        m_tipBox.SetTip(IDC_DISABLED, "Tip of the disabled box");
        m_tipBox.SetTip(IDC_WITH_TIP, "Tip of the button");
        m_tipBox.SetTip(IDC_HIDDEN, "Tip of the hidden button");
    }
};

TEST(TipBoxDlg, TheTipFollowsTheMouseOverTheControls)
{
    auto* dialog = new CTipsDialog;
    dialog->Move(20, 20);
    dialog->Show();
    ASSERT_TRUE(RunEventsUntil([dialog] { return dialog->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    // The pointer's first move into a new window can go to the toolkit alone.
    MovePointerTo(dialog, wxPoint(300, 160));
    WaitForUiQuiet();
    // Points are in the dialog's client area. The button with a tip covers x 10 to 159 and y 50 to
    // 79, so (80, 65) lies well inside it.
    const struct {
        wxPoint at;
        const char* tip;
        bool lit;
    } moves[] = {
        {wxPoint(80, 65), "Tip of the button", true},
        {wxPoint(80, 105), CTipBoxTips::kGeneralHint, false},
        {wxPoint(80, 25), "Tip of the disabled box", true},
        {wxPoint(245, 25), "Save changes and exit", true},
        {wxPoint(345, 25), "Exit without saving changes", true},
        {wxPoint(80, 145), CTipBoxTips::kGeneralHint, false}, // where the hidden button is
        {wxPoint(300, 150), CTipBoxTips::kGeneralHint, false}, // the background
    };
    for (const auto& move : moves) {
        // Arriving 3 pixels lower first gives a second, short movement within the same control,
        // for example from (80, 68) to (80, 65).
        ASSERT_TRUE(MovePointerTo(dialog, move.at + wxPoint(0, 3)));
        ASSERT_TRUE(MovePointerTo(dialog, move.at));
        EXPECT_TRUE(RunEventsUntil([&] { return dialog->Tip() == move.tip; }, 10000))
            << move.at.x << "," << move.at.y << ": " << dialog->Tip();
        EXPECT_EQ(dialog->TipIconLit(), move.lit) << move.tip;
    }
    // Destroy only schedules the deletion of a top-level window; the events run next carry it out.
    dialog->Destroy();
    WaitForUiQuiet();
}

} // namespace
