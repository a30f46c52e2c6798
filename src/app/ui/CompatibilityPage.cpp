// The "Compatibility" page of the Options dialog (page 1): switches back to the ways of earlier
// versions, each with a "?" button that explains both ways.
#include "app/ui/CompatibilityPage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstring>
#include <string>

#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "views/ui/ElemView.h"

namespace {

constexpr int kGap = 6;
constexpr int kTipId = 1052;
constexpr int kHelpTopic = 252;
constexpr int kPageNumber = 1;
// The FF_MODERN family of a Windows LOGFONT, which covers fixed-pitch faces.
constexpr BYTE kModernFamily = 0x30;
// The desktop's monospaced face in place of "Courier New".
constexpr const char* kMonospacedFace = "Liberation Mono";

// One row of the page: the ids of the check box and its "?" button, the box's label, and the texts
// from which both the tip and the help message are put together.
struct CSwitch {
    int checkId;
    int helpId;
    const char* label;
    const char* oldWay;
    const char* newWay;
    const char* reason;
};

// The row order is the order on the page and must match the enumeration below, which indexes this
// table, the starting values and the check boxes. The two last rows have a blank reason, so their
// texts simply end after the new way.
constexpr CSwitch kSwitches[] = {
    {501, 443, "Place new notes at top of Selector. ", "Automatically places new Notes you create at the top of the Selector",
     "New Notes are placed at the current location. To place an item at the top, first press the Home key.",
     "This method gives you more flexibility on where you can place items."},
    {412, 454, "Support &ESC Commands. ", "From Edit mode you can use \"Esc\" commands such as Esc+D for date stamp.",
     "A single Esc exits edit mode. New commands are provided for the old Esc commands (e.g., Ctrl+D for date stamp).",
     "There is less chance for erroneous commands this way."},
    {419, 460, "Use a &Monospaced Font. ",
     "A monospaced (typewriter style such as Courier New) font is used for Notes.",
     "A proportional font (such as Arial) is used. You may need to reformat some old notes and convert Line Draw "
     "characters.",
     "Proportional fonts are recommended as they fit more data on your screen, have a far wider selection, and more "
     "True-Type fonts are available (which print more accurately)."},
    {428, 480, "Skip &Caption Editing for New Notes. ", "When you start a new Note you can type immediately into the new window.",
     "When you start a new Note you first type its caption.",
     "This extra step helps you organize your data and see a better overview of your data in the Selector."},
    {515, 519, "Expand note windows before editing. ", "The note frame is expanded to the full screen before editing.",
     "The note always retains the frame size you set.", "   "},
    {522, 525, "Contract &after editing.", "After editing, the note frame size is contracted to the text size.",
     "The note frame always retains the size you set.", "   "},
};
// Row numbers of kSwitches, closed by their count. Adding a switch means a row, an enumerator at
// the same position, a starting value in the constructor and a line in OnOK.
enum { kPlaceOnTop, kDoubleEscape, kMonospaced, kSkipCaption, kExpand, kContract, kSwitchCount };

// The family sits in the upper four bits of the field and the pitch in the lower ones. The mask
// drops the pitch, so 0x31 counts as modern just as 0x30 does.
bool IsModernFamily(const LOGFONT& font) { return (font.lfPitchAndFamily & 0xF0) == kModernFamily; }

// A topic's view closes its child items' windows, which open again in the new font.
void RefreshActiveView()
{
    CElementData* active = CElementData::CurrentElement;
    // A current item may have no view, and a view is used only after IsLiveView confirms it.
    if (auto* view = active ? static_cast<CElementView*>(active->GetView()) : nullptr)
        if (CElementView::IsLiveView(view))
            view->CloseChildViews(0);
}

// Shows the six switches as check boxes filled from theAppSettings. Nothing is written while the
// user clicks; OnOK carries the boxes back in one go, so leaving the dialog without it keeps the
// old settings.
class CVersCompPage : public COptionsPage
{
public:
    enum { IDD = 685, IDC_HEADLINE = 1625 };

    // The tip helper is given the id of the hint text before that control exists. The text is
    // created further down with the same id, ahead of the Attach call.
    explicit CVersCompPage(wxWindow* parent) : COptionsPage(parent, IDD, "Compatibility"), m_tipBox(this, kTipId)
    {
        const CAppSettings& s = theAppSettings;
        // Listed in enumeration order. The monospaced switch has no setting of its own: its state
        // is derived from the family of the default font.
        const bool values[kSwitchCount] = {s.placeOnTop != 0, s.doubleEscape != 0, IsModernFamily(s.defaultLogFont),
                                           s.skipCaptionEditForNotes, s.expandNotes, s.contractNotes};
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* headline = new wxStaticText(this, IDC_HEADLINE,
                                          "These options are provided for compatibility with prior versions.\n"
                                          "Old ways are checked.");
        MakeLabelBold(headline);
        sizer->Add(headline, 0, wxALL, kGap);
        auto* grid = new wxFlexGridSizer(2, kGap, kGap);
        for (int i = 0; i < kSwitchCount; ++i) {
            // Refers to a row of the static table, not to a copy. The button's handler captures it
            // by reference and runs long after the constructor has returned, which a local copy
            // would not survive.
            const CSwitch& item = kSwitches[i];
            m_checks[i] = new wxCheckBox(this, item.checkId, item.label);
            m_checks[i]->SetValue(values[i]);
            MakeLabelBold(m_checks[i]);
            auto* help = new wxButton(this, item.helpId, "?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            help->Bind(wxEVT_BUTTON, [&item](wxCommandEvent&) {
                SafeMessageBox(std::string("Old way (checked): ") + item.oldWay + "\n\nNew way (unchecked): " +
                                   item.newWay + "  " + item.reason,
                               Msg::Ok | Msg::IconInformation);
            });
            grid->Add(help, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(m_checks[i], 0, wxALIGN_CENTER_VERTICAL);
            // The same texts as in the button's message, but reached by the check box's id, so
            // they can be read without opening a message box.
            m_tipBox.SetTip(item.checkId, std::string("Old way (checked)  : ") + item.oldWay +
                                              "\n\nNew way (unchecked): " + item.newWay + "  " + item.reason);
            m_tipBox.SetTip(item.helpId, "Click this button to see Help.");
        }
        sizer->Add(grid, 0, wxALL, kGap);
        // The fixed size and wxST_NO_AUTORESIZE keep the page from moving when tips of different
        // lengths replace the hint.
        auto* tip = new wxStaticText(this, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(420, 110),
                                     wxST_NO_AUTORESIZE);
        sizer->AddStretchSpacer();
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        // Comes last, once the boxes, the buttons and the hint text exist and their tips are set.
        m_tipBox.Attach();
    }

    void OnSetActive() override { SetHelpTopic(kHelpTopic); }

    // Writes each box to its setting and answers true, as there is no input that could be refused.
    // The font is handled apart, since it changes more than a flag.
    bool OnOK() override
    {
        CAppSettings& s = theAppSettings;
        s.placeOnTop = m_checks[kPlaceOnTop]->GetValue() ? 1 : 0;
        s.doubleEscape = m_checks[kDoubleEscape]->GetValue() ? 1 : 0;
        s.expandNotes = m_checks[kExpand]->GetValue();
        s.contractNotes = m_checks[kContract]->GetValue();
        const bool monospaced = m_checks[kMonospaced]->GetValue();
        // Acts only when the box disagrees with the present font. A user who already has some
        // other modern face keeps it when the page is confirmed with the box still ticked.
        if (monospaced != IsModernFamily(s.defaultLogFont)) {
            // Unchecking keeps the face and family; checking changes only those two.
            if (monospaced) {
                // Clearing the whole array and then copying at most one character less than its
                // size guarantees a terminating zero, which strncpy alone would not.
                std::memset(s.defaultLogFont.lfFaceName, 0, sizeof s.defaultLogFont.lfFaceName);
                std::strncpy(s.defaultLogFont.lfFaceName, kMonospacedFace, sizeof s.defaultLogFont.lfFaceName - 1);
                // Makes IsModernFamily answer true from now on, so the box comes up ticked the
                // next time the page is built. It replaces the pitch bits as well.
                s.defaultLogFont.lfPitchAndFamily = kModernFamily;
                // The document layer keeps its own default note font, so it has to be handed the
                // new one before the view is refreshed below.
                DocumentDefaultFonts().note = s.defaultLogFont;
            }
            // Runs for a change in either direction, after the settings have been updated.
            RefreshActiveView();
        }
        s.skipCaptionEditForNotes = m_checks[kSkipCaption]->GetValue();
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    // Not owned here: the page is the parent window of the boxes and wxWidgets deletes them with
    // it.
    wxCheckBox* m_checks[kSwitchCount] = {};
};

} // namespace

void RegisterCompatibilityPage()
{
    // Registers a factory instead of a page, so each call builds a new page from the settings of
    // that moment. The parent window takes ownership of the result.
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CVersCompPage(parent); });
}
