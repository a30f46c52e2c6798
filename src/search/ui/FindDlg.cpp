/*
 * Builds the Find dialog and keeps the user's input in m_choices, which decides whether Find is
 * enabled. Check box, font and Default events take one path: ReadControls copies the controls into
 * m_choices, a rule function adjusts them, and ShowChoices writes the result back. Typing in the
 * key field takes a shorter path through OnKeyText. The choices are applied only in OnOK, after a
 * last check with CanFind.
 */
#include "search/ui/FindDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "foundation/HelpTopic.h"
#include "foundation/ui/ColorPalette.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "search/SearchSettings.h"

namespace {

// User-interface thread only.
std::function<void(CFindDlg&)> g_showHook;

constexpr const char* kNoFont = "None";

const wxArrayString& FontFamilies()
{
    // The fonts are listed and sorted once per run, so one installed later appears only after a
    // restart.
    static const wxArrayString faces = [] {
        wxArrayString list = wxFontEnumerator::GetFacenames();
        list.Sort();
        return list;
    }();
    return faces;
}

wxCheckBox* Check(wxWindow* parent, int id, const char* label)
{
    return new wxCheckBox(parent, id, wxString::FromUTF8(label));
}

} // namespace

CFindDlg::CFindDlg(const std::string& initialText, wxWindow* parent)
    : CdSearch(parent, IDD, "Find", "CFindDlg"), m_choices(InitialFindChoices(initialText))
{
}

void CFindDlg::SetShowHook(std::function<void(CFindDlg&)> hook) { g_showHook = std::move(hook); }

void CFindDlg::PrepareDialog()
{
    SetHelpTopic(kHelpTopic);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter &text to look for:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_key = new CSearchEdit(this, IDC_KEY);
    m_key->SetOwner(this);
    m_key->SetMinSize(wxSize(FromDIP(360), -1));
    FillFormatterCombo(*m_key, SearchSettings().from, '\x01');
    top->Add(m_key, 0, wxEXPAND | wxALL, 8);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* styles = new wxStaticBoxSizer(wxVERTICAL, this, " Find Styles ");
    // The grouped controls are children of the static box and not of the dialog itself. FindWindow
    // searches all levels below the dialog, so IsChecked and SetChecked still reach them by id.
    wxWindow* box = styles->GetStaticBox();
    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    fontRow->Add(new wxStaticText(box, wxID_ANY, "Font:"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    m_font = new wxChoice(box, IDC_FONT);
    // Goes in first, so that row 0 means no font; ReadControls and ShowChoices rely on this.
    m_font->Append(kNoFont);
    m_font->Append(FontFamilies());
    fontRow->Add(m_font, 1);
    styles->Add(fontRow, 0, wxEXPAND | wxALL, 4);
    auto* styleGrid = new wxGridSizer(2, 2, 2, 8);
    styleGrid->Add(Check(box, IDC_BOLD, "&Bold"));
    styleGrid->Add(Check(box, IDC_ITALICS, "&Italics"));
    styleGrid->Add(Check(box, IDC_STRIKEOUT, "&Strikeout"));
    styleGrid->Add(Check(box, IDC_UNDERLINE, "&Underline"));
    styles->Add(styleGrid, 0, wxALL, 4);
    styles->Add(Check(box, IDC_COLOR, "Color"), 0, wxLEFT | wxRIGHT, 4);
    m_hint = new wxStaticText(box, IDC_HINT,
                              "To find a specific, default, or any color, click \"Color\" and choose color to find.");
    m_hint->Wrap(FromDIP(220));
    styles->Add(m_hint, 0, wxEXPAND | wxALL, 4);
    m_palette = new CColorPalette;
    const wxSize hintSize = m_hint->GetBestSize();
    // The palette takes the height of the hint it replaces, but at least 24 units: at normal
    // scaling a hint of 40 pixels gives 40, one of 15 gives 24. When creation fails the pointer
    // becomes null, and the later uses test for that.
    if (!m_palette->Create(0, 0, FromDIP(220), std::max(hintSize.y, FromDIP(24)), box, IDC_PALETTE, false)) {
        delete m_palette;
        m_palette = nullptr;
    } else {
        m_palette->m_bShowAny = true;
        m_palette->SetOwner(this);
        m_palette->SetSelection(m_choices.color ? m_choices.colorIndex : 17);
        // Hint and palette both sit in the sizer, and ShowPaletteOrHint shows one of them at a
        // time.
        styles->Add(m_palette, 0, wxALL, 4);
    }
    middle->Add(styles, 1, wxEXPAND | wxRIGHT, 8);

    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    wxWindow* frame = options->GetStaticBox();
    frame->SetId(IDC_OPTIONS);
    options->Add(Check(frame, IDC_CASE, "Case Sensiti&ve"), 0, wxALL, 3);
    options->Add(Check(frame, IDC_WHOLE_WORDS, "&Whole Words Only"), 0, wxALL, 3);
    options->Add(Check(frame, IDC_TEXT, "Te&xt"), 0, wxALL, 3);
    options->Add(Check(frame, IDC_CAPTION, "&Caption"), 0, wxALL, 3);
    options->Add(Check(frame, IDC_INCLUDE_WEB, "Include Web Page items"), 0, wxALL, 3);
    middle->Add(options, 0, wxEXPAND);
    top->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_find = new wxButton(this, wxID_OK, "Find");
    m_find->SetDefault();
    buttons->Add(m_find, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_DEFAULT, "Default"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);

    // Bound without an id, because check box events travel up from the static boxes to the dialog.
    // This one handler takes them all, and only Caption gets a rule of its own.
    Bind(wxEVT_CHECKBOX, &CFindDlg::OnCheck, this);
    Bind(wxEVT_CHOICE, &CFindDlg::OnFont, this, IDC_FONT);
    Bind(wxEVT_BUTTON, &CFindDlg::OnDefault, this, IDC_DEFAULT);
    // The handler does not skip the event, so the standard closing of wxDialog does not follow and
    // OnOK can keep the dialog open by just returning.
    Bind(wxEVT_BUTTON, &CFindDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { SetHelpTopic(kHelpTopic), ShowHelpTopic(); }, wxID_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateFindButton(); }, IDC_PALETTE);

    m_key->SetSearchText(m_choices.key);
    m_key->SelectAll();
    const int face = m_choices.font.empty() ? wxNOT_FOUND : m_font->FindString(CodePageToWx(m_choices.font), true);
    // A font missing from the list is dropped from the choices too; otherwise the list would show
    // no font while the search still asked for one.
    if (face == wxNOT_FOUND) m_choices.font.clear();
    m_font->SetSelection(face == wxNOT_FOUND ? 0 : face);
    ShowChoices();
    m_key->SetFocus();
    CallShowHookAfter(*this, g_showHook);
}

void CFindDlg::PlaceByDefault()
{
    if (GetParent()) CentreOnParent();
}

void CFindDlg::OnKeyText(int, const std::string& text)
{
    // Once OnOK has accepted the choices, late text events must not change the key.
    if (m_bClosing) return;
    m_choices.key = text;
    UpdateFindButton();
}

namespace {

bool IsChecked(wxWindow* dialog, int id)
{
    // An id that is missing or belongs to another kind of control counts as unchecked.
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

void SetChecked(wxWindow* dialog, int id, bool on)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id))) box->SetValue(on);
}

} // namespace

// Brings m_choices up to date before a rule or a check looks at them. Without a palette,
// colorIndex keeps its earlier value.
void CFindDlg::ReadControls()
{
    CFindChoices& c = m_choices;
    c.text = IsChecked(this, IDC_TEXT);
    c.caption = IsChecked(this, IDC_CAPTION);
    c.caseSensitive = IsChecked(this, IDC_CASE);
    c.wholeWords = IsChecked(this, IDC_WHOLE_WORDS);
    c.bold = IsChecked(this, IDC_BOLD);
    c.italics = IsChecked(this, IDC_ITALICS);
    c.strikeout = IsChecked(this, IDC_STRIKEOUT);
    c.underline = IsChecked(this, IDC_UNDERLINE);
    c.color = IsChecked(this, IDC_COLOR);
    c.includeWebPages = IsChecked(this, IDC_INCLUDE_WEB);
    const int face = m_font->GetSelection();
    // Row 0 and the -1 of an empty selection both mean no font; row 3 gives the third face of the
    // sorted list.
    c.font = face > 0 ? WxToCodePage(m_font->GetString(static_cast<unsigned>(face))) : std::string();
    if (m_palette) c.colorIndex = m_palette->GetSelection();
    if (!m_bClosing) c.key = m_key->GetRawText();
}

// Setting a wxCheckBox or wxChoice from code sends no event, so this does not lead back into
// OnCheck or OnFont.
void CFindDlg::ShowChoices()
{
    const CFindChoices& c = m_choices;
    SetChecked(this, IDC_TEXT, c.text);
    SetChecked(this, IDC_CAPTION, c.caption);
    SetChecked(this, IDC_CASE, c.caseSensitive);
    SetChecked(this, IDC_WHOLE_WORDS, c.wholeWords);
    SetChecked(this, IDC_BOLD, c.bold);
    SetChecked(this, IDC_ITALICS, c.italics);
    SetChecked(this, IDC_STRIKEOUT, c.strikeout);
    SetChecked(this, IDC_UNDERLINE, c.underline);
    SetChecked(this, IDC_COLOR, c.color);
    SetChecked(this, IDC_INCLUDE_WEB, c.includeWebPages);
    // Only a cleared font has to move the list; a font read by ReadControls comes from the row
    // already selected.
    if (c.font.empty()) m_font->SetSelection(0);
    ShowPaletteOrHint();
    UpdateFindButton();
}

void CFindDlg::ShowPaletteOrHint()
{
    // Without a palette the hint stays visible even while Color is checked.
    const bool palette = m_choices.color && m_palette;
    m_hint->Show(!palette);
    if (m_palette) m_palette->Show(palette);
    // Hidden controls take no room in a sizer, so the positions are worked out again after each
    // switch.
    Layout();
}

bool CFindDlg::IsFindEnabled() const { return CanFind(m_choices); }

void CFindDlg::UpdateFindButton()
{
    // The button is null until PrepareDialog has reached the button row.
    if (m_find) m_find->Enable(CanFind(m_choices));
}

void CFindDlg::OnCheck(wxCommandEvent& event)
{
    ReadControls();
    // The Caption rule needs the new state of the boxes, so it runs after ReadControls, and before
    // ShowChoices so that its changes become visible.
    if (event.GetId() == IDC_CAPTION) OnFindCaptionChecked(m_choices);
    ShowChoices();
}

void CFindDlg::OnFont(wxCommandEvent&)
{
    ReadControls();
    OnFindFontChosen(m_choices);
    ShowChoices();
}

void CFindDlg::OnDefault(wxCommandEvent&)
{
    // Whatever ResetFindChoices leaves alone then holds the current state of the controls and not
    // an older one.
    ReadControls();
    ResetFindChoices(m_choices);
    // ShowChoices does not write the palette's selection, so it is reset here.
    if (m_palette) m_palette->SetSelection(17);
    ShowChoices();
    m_key->SetFocus();
}

void CFindDlg::OnOK(wxCommandEvent&)
{
    ReadControls();
    // Asked again after a fresh read, so that accepting does not depend on the button's state
    // being current.
    if (!CanFind(m_choices)) return;
    // Set only after ReadControls, which no longer reads the key once this flag is on.
    m_bClosing = true;
    ApplyFindChoices(m_choices);
    EndModal(wxID_OK);
}
