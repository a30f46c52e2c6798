/*
 * Edits how topics turn into outline text, and the fonts used for the note body and the caption
 * levels. COutlinePage works on its own copy, m_values: ToControls fills the controls from it,
 * FromControls reads them back, and OnOK stores it once both edits pass. COutlineFontDialog keeps
 * no such copy; a row's accepted font goes straight into theAppSettings, whatever is later done
 * with the page. It reaches the font picker through AppHost().outlineFonts, the interface that
 * CWxOutlineFonts implements.
 */
#include "app/ui/OutlineOptionsPage.h"

#include <cstring>
#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/OutlineOptions.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/FoundationHost.h"
#include "foundation/ui/WindowUtilWx.h"
#include "document/DocData.h"
#include "foundation/FontUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "views/DocDialogValues.h"

namespace {

constexpr int kGap = 6;
constexpr int kFontsHelpTopic = 46;


// The length is capped at LF_FACESIZE, so a name that fills the whole array without a terminating
// zero is not read past its end.
std::string FaceOf(const LOGFONT& font) { return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)); }

// How a topic becomes text; every value is stored on OK.
class COutlinePage : public COptionsPage
{
public:
    explicit COutlinePage(wxWindow* parent)
        : COptionsPage(parent, OutlinePageId::Page, "Outline"), m_values(ReadOutlinePageValues()),
          m_centimetres(LocaleUsesCentimetres())
    {
        using namespace OutlinePageId;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Opens the first radio group. wxWidgets groups radio buttons by creation order: one with
        // wxRB_GROUP starts a group and later ones join it until the next flag. The Indentation
        // button must therefore be created before the Tab one.
        m_pointSize = AddRadio(sizer, PointSize, "&Point size (Topics structured by Font)", true,
                               "Select this option to have Topics appear structured by Font");
        auto* pointRows = new wxBoxSizer(wxVERTICAL);
        auto* breakRow = new wxBoxSizer(wxHORIZONTAL);
        breakRow->Add(new wxStaticText(this, wxID_ANY, "Insert Page &Break For Captions at Level"), 0,
                      wxALIGN_CENTER_VERTICAL);
        m_pageBreak = new wxTextCtrl(this, PageBreak, wxString(), wxDefaultPosition, wxSize(50, -1));
        m_pageBreak->SetToolTip("Enter the level number if you want page breaks at the corresponding indentation "
                                "level, or enter 0 if you do not want page breaks");
        breakRow->Add(m_pageBreak, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        pointRows->Add(breakRow, 0, wxALL, kGap);
        m_fonts = new wxButton(this, Fonts, "Select &Font for each outline level");
        m_fonts->SetToolTip("Click to select Font for each outline level");
        pointRows->Add(m_fonts, 0, wxALL, kGap);
        sizer->Add(pointRows, 0, wxLEFT, 4 * kGap);

        m_indentation = AddRadio(sizer, Indentation, "&Indentation (Topics as indented outlines)", false,
                                 "Select this option to have Topics appear as indented outlines");
        auto* indentRows = new wxBoxSizer(wxVERTICAL);
        // wxRB_GROUP starts a second group here, shared with m_custom. Without it, choosing Tab or
        // Custom would clear the point size and indentation choice above.
        m_tabCharacter = new wxRadioButton(this, TabCharacter, "Use the &Tab character to create the indentation",
                                           wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_tabCharacter->SetToolTip("Select this option if you want to use the tab character to create the indentation");
        MakeLabelBold(m_tabCharacter);
        indentRows->Add(m_tabCharacter, 0, wxALL, kGap);
        auto* customRow = new wxBoxSizer(wxHORIZONTAL);
        m_custom = new wxRadioButton(this, Custom, "Custom in&dentation:");
        m_custom->SetToolTip("Select this option to set custom indentation level");
        MakeLabelBold(m_custom);
        customRow->Add(m_custom, 0, wxALIGN_CENTER_VERTICAL);
        m_indent = new wxTextCtrl(this, Indent, wxString(), wxDefaultPosition, wxSize(70, -1));
        customRow->Add(m_indent, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        m_unit = new wxStaticText(this, Unit, m_centimetres ? "Centimeters" : "Inches");
        MakeLabelBold(m_unit);
        customRow->Add(m_unit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        indentRows->Add(customRow, 0, wxALL, kGap);
        sizer->Add(indentRows, 0, wxLEFT, 4 * kGap);

        m_captionsOnly = new wxCheckBox(this, CaptionsOnly, "Include only item &captions");
        m_captionsOnly->SetToolTip("Check this option if you want to retain only the information in the Selector and "
                                   "not the body text of sub items such as Notes when printing");
        MakeLabelBold(m_captionsOnly);
        sizer->Add(m_captionsOnly, 0, wxALL, kGap);
        auto* defaults = new wxButton(this, Defaults, "Use Defa&ult");
        defaults->SetToolTip("Use default settings");
        sizer->Add(defaults, 0, wxALL, kGap);
        SetSizerAndFit(sizer);

        // Runs only after the last control exists, because ToControls and the Enable call inside
        // it use the control pointers, which hold no valid value until they are assigned above.
        ToControls();
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_pointSize, m_indentation, m_tabCharacter, m_custom})
            control->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
                // An edit that is half typed does not interrupt a change of choice: with false,
                // text that cannot be read is passed over and m_values keeps its last good number.
                FromControls(false);
                Enable();
            });
        m_captionsOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            FromControls(false);
            Enable();
        });
        m_fonts->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The fonts are not part of m_values, so nothing on this page takes back a choice made
            // in this dialog.
            COutlineFontDialog dialog(this);
            dialog.ShowModal();
        });
        defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Reads the controls first, so any value that UseOutlineDefaults leaves alone keeps
            // what the user has just entered when ToControls rewrites them. The defaults stay in
            // m_values until OK.
            FromControls(false);
            UseOutlineDefaults(m_values);
            ToControls();
        });
    }

    bool OnValidate() override { return FromControls(true); }
    bool OnOK() override
    {
        // Checks again instead of relying on an earlier OnValidate, so the store below never
        // follows a refused edit.
        if (!FromControls(true))
            return false;
        StoreOutlinePageValues(m_values);
        return true;
    }

private:
    // Only the button created with first set carries wxRB_GROUP; the other joins the group already
    // open.
    wxRadioButton* AddRadio(wxSizer* sizer, int id, const char* text, bool first, const char* tip)
    {
        auto* radio = new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
        radio->SetToolTip(tip);
        MakeLabelBold(radio);
        sizer->Add(radio, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
        return radio;
    }

    // Setting one radio button of a group clears its partner, so only the chosen one is set. An
    // edit whose text could not be read goes back to the last good value here.
    void ToControls()
    {
        (m_values.byPointSize ? m_pointSize : m_indentation)->SetValue(true);
        (m_values.tabCharacters ? m_tabCharacter : m_custom)->SetValue(true);
        m_captionsOnly->SetValue(m_values.captionsOnly);
        // ChangeValue, unlike SetValue, sends no text event, so filling the edits does not look
        // like typing.
        m_pageBreak->ChangeValue(std::to_string(m_values.pageBreakLevel));
        // m_values holds the indent in inches whatever the locale; the unit matters only when the
        // text is written here and when it is read back in FromControls.
        m_indent->ChangeValue(OutlineIndentText(m_values.indentInches, m_centimetres));
        Enable();
    }

    // The choices always; with check, the two edits too (a refused one is shown and keeps the page).
    bool FromControls(bool check)
    {
        // One button of each pair is enough to read, as its partner stands for the opposite:
        // Indentation chosen gives byPointSize false.
        m_values.byPointSize = m_pointSize->GetValue();
        m_values.tabCharacters = m_tabCharacter->GetValue();
        m_values.captionsOnly = m_captionsOnly->GetValue();
        std::string message;
        // Parsed into a local that starts at the present level, so m_values changes only when the
        // reader reports success. With check, a refused level returns before the indent is looked
        // at, so the user sees one message at a time.
        int level = m_values.pageBreakLevel;
        if (ReadPageBreakLevelText(WxToCodePage(m_pageBreak->GetValue()), level, message))
            m_values.pageBreakLevel = level;
        else if (check)
            return Refuse(m_pageBreak, message);
        double inches = m_values.indentInches;
        if (ReadOutlineIndentText(WxToCodePage(m_indent->GetValue()), m_centimetres, inches, message))
            m_values.indentInches = inches;
        else if (check)
            return Refuse(m_indent, message);
        return true;
    }

    // Always returns false, so FromControls can return its result directly. The focus is set after
    // the message has been shown, and the text is selected so that typing replaces it.
    bool Refuse(wxTextCtrl* edit, const std::string& message)
    {
        FoundationHost().messages.Get().ShowMessage(message, Msg::Ok | Msg::IconExclamation);
        edit->SetFocus();
        edit->SelectAll();
        SetRefusedField(edit);
        return false;
    }

    // Takes no argument, so it hides wxWindow::Enable(bool) within this class and does not
    // override it. It reads the buttons, not m_values, and so can follow any change of them.
    void Enable()
    {
        const bool points = m_pointSize->GetValue();
        m_pageBreak->Enable(points);
        m_fonts->Enable(points);
        m_tabCharacter->Enable(!points);
        m_custom->Enable(!points);
        // The indent edit needs both choices. Indentation with Tab leaves the two inner buttons
        // enabled but the edit and its unit grey; Point size greys all four, while the inner
        // choice itself is kept.
        const bool custom = !points && m_custom->GetValue();
        m_indent->Enable(custom);
        m_unit->Enable(custom);
    }

    // Working copy, read from the settings when the page is built and written back only by OnOK.
    COutlinePageValues m_values;
    bool m_centimetres;
    // These controls are children of the page, and wxWidgets deletes them with it; the pointers
    // must not be deleted here.
    wxRadioButton *m_pointSize, *m_indentation, *m_tabCharacter, *m_custom;
    wxCheckBox* m_captionsOnly;
    wxTextCtrl *m_pageBreak, *m_indent;
    wxButton* m_fonts;
    wxStaticText* m_unit;
};

const char kNotTrueType[] = "Non True-Type fonts may not be printed as displayed on your screen.";

} // namespace

// CF_EFFECTS asks for the effects and color choices as well, which is why the color is passed
// along with the font.
bool CWxOutlineFonts::ChooseOutlineFont(wxWindow* parent, LOGFONT& font, COLORREF& color)
{
    return ChooseFontDialog(font, color, CF_EFFECTS, parent);
}

COutlineFontDialog::COutlineFontDialog(wxWindow* parent) : wxDialog(parent, IDD, "Text Fonts")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, kGap, 2 * kGap);
    for (int row = 0; row < kRows; ++row) {
        // The digit after the ampersand is the row's keyboard shortcut: row 3 reads "Caption Level
        // 3" and answers to Alt+3.
        const wxString label = row == 0 ? wxString("&Note Body") : wxString::Format("Caption Level &%d", row);
        auto* button = new wxButton(this, kButtons[row], label);
        grid->Add(button, 0, wxEXPAND);
        // The fixed widths leave space for a longer size or face chosen later, since ShowRow does
        // not lay the dialog out again.
        m_sizes[row] = new wxStaticText(this, kSizes[row], wxString(), wxDefaultPosition, wxSize(60, -1));
        grid->Add(m_sizes[row], 0, wxALIGN_CENTER_VERTICAL);
        m_faces[row] = new wxStaticText(this, kFaces[row], wxString(), wxDefaultPosition, wxSize(180, -1));
        grid->Add(m_faces[row], 0, wxALIGN_CENTER_VERTICAL);
        // row is captured by value, so each button keeps its own number after the loop has moved
        // on.
        button->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) {
            ChooseRowFont(row);
            SetFocus();
        });
        // Needs both statics of the row, so it comes after they are created.
        ShowRow(row);
    }
    column->Add(grid, 0, wxALL, 2 * kGap);
    column->Add(NewOkCancelRow(this, {.okId = IDC_OK, .cancelId = IDC_CANCEL, .helpId = IDC_HELP, .okText = "&OK",
                                      .cancelText = "&Cancel"}),
                0, wxALL | wxALIGN_RIGHT, 2 * kGap - 4);
    SetSizerAndFit(column);
    // These lookups depend on NewOkCancelRow having created the buttons under the same ids.
    wxWindow* ok = FindWindow(IDC_OK);
    wxWindow* cancel = FindWindow(IDC_CANCEL);
    wxWindow* help = FindWindow(IDC_HELP);
    // The rows' choices are stored as they are made: OK and Cancel only close.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    // The dialog uses its own ids and not wxID_CANCEL, so Escape has to be tied to this button
    // explicitly.
    SetEscapeId(IDC_CANCEL);
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kFontsHelpTopic);
        ShowHelpTopic();
    });
    CentreOnParent();
}

// Row 0 is the note body and rows 1 to 8 are caption levels stored from index 0, so row 3 edits
// summaryFonts[2] and summaryColors[2]. A row out of range, a cancelled picker and a declined
// warning all return false with the settings unchanged.
bool COutlineFontDialog::ChooseRowFont(int row)
{
    if (row < 0 || row >= kRows)
        return false;
    CAppSettings& s = theAppSettings;
    LOGFONT& font = row == 0 ? s.defaultLogFont : s.summaryFonts[row - 1];
    unsigned& color = row == 0 ? s.defaultFontColor : s.summaryColors[row - 1];
    // The picker works on copies because font and color refer directly to the settings; the user
    // may still cancel or decline the question below.
    LOGFONT chosen = font;
    COLORREF chosenColor = color;
    if (!AppHost().outlineFonts.Get().ChooseOutlineFont(this, chosen, chosenColor))
        return false;
    if (!IsTrueTypeFamily(FaceOf(chosen).c_str())) {
        const std::string question = row == 0 ? std::string(kNotTrueType) + " Proceed anyway?"
                                              : std::string(kNotTrueType) + "\nProceed anyway?";
        if (FoundationHost().messages.Get().ShowMessage(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return false;
    }
    font = chosen;
    color = chosenColor;
    if (row == 0) {
        // New notes and note views take the body font from the document defaults.
        CDocDefaultFonts& fonts = DocumentDefaultFonts();
        // font and color already hold the new choice here, so this must stay after the two
        // assignments above.
        fonts.note = font;
        fonts.noteColor = color;
    }
    // ShowRow reads the settings, so it can show the new font only once that is stored.
    ShowRow(row);
    return true;
}

// Does not check row; callers must pass 0 to kRows - 1, as the constructor's loop and the test in
// ChooseRowFont ensure.
void COutlineFontDialog::ShowRow(int row)
{
    const CAppSettings& s = theAppSettings;
    const LOGFONT& font = row == 0 ? s.defaultLogFont : s.summaryFonts[row - 1];
    m_sizes[row]->SetLabel(wxString::Format("%d pts.", HeightToPoints(font.lfHeight)));
    m_faces[row]->SetLabel(CodePageToWx(FaceOf(font)));
}

void RegisterOutlineOptionsPage()
{
    // Only the factory is registered; the settings are read when it runs and builds a page, not at
    // registration.
    RegisterOptionsPage(OPTIONS_PAGE_OUTLINE, [](wxWindow* parent) { return new COutlinePage(parent); });
}
