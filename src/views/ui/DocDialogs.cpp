/*
 * Shows three modal dialogs, for paragraph, tab stops and font, and carries values between their
 * controls and the caller's command objects. Each Run function builds its dialog on the stack; the
 * constructor creates the controls, fills them from the caller's object and binds OK, and
 * ShowModal then handles input until OK or Cancel. The caller's object is written only in OnOK, so
 * Cancel leaves it as it was. Reading and checking of numbers is left to helpers such as
 * ApplyParagraphValues and CTabStopList, which fill a CDialogRefusal when they turn input down.
 * The tab dialog also writes a program-wide setting, theDocEditSettings.basicTabInches.
 */
#include "views/ui/DocDialogs.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "document/DocCmd.h"
#include "document/DocViewIface.h"
#include "foundation/ColorPalette.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "views/DocDialogValues.h"

namespace {

// Controls hold wxString while the value structs and CTabStopList hold code-page std::string: Wx
// goes towards the controls, Text comes back from them.
wxString Wx(const std::string& text) { return CodePageToWx(text); }
std::string Text(const wxString& text) { return WxToCodePage(text); }

// OK, Cancel and a Help button; the program has no help pages yet, so Help stays disabled. OK
// and Cancel are not GTK's stock buttons, whose mnemonics would take the labels' Alt+C.
wxSizer* NewButtons(wxDialog* dialog)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(NewOkCancelRow(dialog,
                            {.okId = IDC_DIALOG_OK, .cancelId = IDC_DIALOG_CANCEL, .helpId = wxID_HELP, .okText = "&OK"}));
    // wxDialog ends the dialog with wxID_CANCEL for the button whose id is the escape id, and
    // sends Esc and the window's close button the same way. That is why the dialogs below bind a
    // handler for OK but none for Cancel.
    dialog->SetEscapeId(IDC_DIALOG_CANCEL);
    // Found by the helpId passed above, so the row has to exist first: FindWindow gives null for
    // an id no child has.
    dialog->FindWindow(wxID_HELP)->Disable();
    return row;
}

// The focus moves after the message box has closed, as the box takes it while open. A null focus
// leaves it where it is.
void Refuse(const CDialogRefusal& refusal, wxWindow* focus)
{
    wxBell();
    SafeMessageBox(refusal.message, Msg::IconExclamation);
    if (focus)
        focus->SetFocus();
}

// ---- Paragraph -----------------------------------------------------------------------------

class CParagraphDlg : public wxDialog
{
public:
    CParagraphDlg(wxWindow* parent, CLayoutCmd& layout, bool centimetres)
        : wxDialog(parent, 88, "Paragraph"), m_layout(layout), m_centimetres(centimetres)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* boxes = new wxBoxSizer(wxHORIZONTAL);
        auto* indent = new wxStaticBoxSizer(wxVERTICAL, this, "Indent");
        auto* grid = new wxFlexGridSizer(2, 4, 6);
        // The order left, right, first line is relied on in OnOK, which uses refusal.field -
        // PF_LEFT as the index here. Controls in a group take its static box as parent, not the
        // dialog. Only the first-line field is given PES_SIGNS.
        m_fields[0] = NewParsedEdit(indent->GetStaticBox(), IDC_PARAGRAPH_LEFT, PES_DIGITS | PES_DECIMAL);
        m_fields[1] = NewParsedEdit(indent->GetStaticBox(), IDC_PARAGRAPH_RIGHT, PES_DIGITS | PES_DECIMAL);
        m_fields[2] =
            NewParsedEdit(indent->GetStaticBox(), IDC_PARAGRAPH_FIRST_LINE, PES_DIGITS | PES_DECIMAL | PES_SIGNS);
        const char* labels[] = {"Lef&t:", "R&ight:", "&First Line:"};
        for (int i = 0; i < 3; ++i) {
            grid->Add(new wxStaticText(indent->GetStaticBox(), wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(m_fields[i]);
        }
        indent->Add(grid, 0, wxALL, 6);
        auto* alignment = new wxStaticBoxSizer(wxVERTICAL, this, "Alignment");
        const int ids[] = {IDC_ALIGN_LEFT, IDC_ALIGN_CENTER, IDC_ALIGN_RIGHT};
        const char* names[] = {"&Left", "C&enter", "&Right"};
        for (int i = 0; i < 3; ++i) {
            // wxRB_GROUP on the first button opens the group and the buttons created after it
            // join. The hidden button below must therefore come later and have the same parent, or
            // choosing it would not clear these three.
            m_align[i] = new wxRadioButton(alignment->GetStaticBox(), ids[i], names[i], wxDefaultPosition,
                                           wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            alignment->Add(m_align[i], 0, wxALL, 4);
        }
        // A radio group always has a chosen button: a hidden one stands for a mixed alignment.
        m_noAlignment = new wxRadioButton(alignment->GetStaticBox(), wxID_ANY, wxString());
        // It is not added to the sizer, so it takes no room in the box.
        m_noAlignment->Hide();
        boxes->Add(indent, 0, wxALL, 6);
        boxes->Add(alignment, 0, wxALL, 6);
        top->Add(boxes);
        top->Add(NewButtons(this), 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(top);

        const CParagraphValues values = ParagraphValuesOf(m_layout, m_centimetres);
        m_fields[0]->ChangeValue(Wx(values.left));
        m_fields[1]->ChangeValue(Wx(values.right));
        m_fields[2]->ChangeValue(Wx(values.firstLine));
        // Values 0 to 2 pick left, centre or right. Any other value picks the hidden button, so
        // the three visible ones all look unchosen.
        if (values.alignment >= 0 && values.alignment < 3)
            m_align[values.alignment]->SetValue(true);
        else
            m_noAlignment->SetValue(true);
        m_fields[0]->SetFocus();
        m_fields[0]->SelectAll();
        Bind(wxEVT_BUTTON, &CParagraphDlg::OnOK, this, IDC_DIALOG_OK);

    }

private:
    void OnOK(wxCommandEvent&)
    {
        CParagraphValues values;
        // With the hidden button chosen no turn of the loop matches, and alignment keeps the
        // default of CParagraphValues.
        for (int k = 0; k < 3; ++k)
            if (m_align[k]->GetValue())
                values.alignment = k;
        values.left = Text(m_fields[0]->GetValue());
        values.right = Text(m_fields[1]->GetValue());
        values.firstLine = Text(m_fields[2]->GetValue());
        // The values go into a copy, so one refused halfway, say a bad right indent after a good
        // left one, leaves the caller's layout whole and the dialog open.
        CLayoutCmd changed = m_layout;
        CDialogRefusal refusal;
        if (!ApplyParagraphValues(values, m_centimetres, changed, refusal)) {
            // A refusal other than PF_ALIGNMENT must name one of the three text fields: PF_LEFT
            // gives index 0 and PF_LEFT + 2 gives index 2. The cast gives both branches one
            // pointer type.
            Refuse(refusal, refusal.field == PF_ALIGNMENT ? static_cast<wxWindow*>(m_align[0])
                                                          : m_fields[refusal.field - PF_LEFT]);
            return;
        }
        m_layout = changed;
        EndModal(wxID_OK);
    }

    // Held by reference: the layout must outlive the dialog, and OnOK writes the result straight
    // into it.
    CLayoutCmd& m_layout;
    bool m_centimetres;
    wxTextCtrl* m_fields[3] = {};
    wxRadioButton* m_align[3] = {};
    wxRadioButton* m_noAlignment = nullptr;
};

// ---- Tabulation ----------------------------------------------------------------------------

class CTabsDlg : public wxDialog
{
public:
    // Set, Clear and Clear All change m_list only; the layout receives the tabs in OnOK through
    // WriteTo, so Cancel drops all of them together.
    CTabsDlg(wxWindow* parent, CLayoutCmd& layout, int selectedTab, bool centimetres)
        : wxDialog(parent, 23104, "Tabulation"), m_layout(layout), m_list(layout, centimetres),
          m_centimetres(centimetres)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, 4, 8);
        auto* label = new wxBoxSizer(wxVERTICAL);
        label->Add(new wxStaticText(this, wxID_ANY, "&Tab positions:"));
        label->Add(new wxStaticText(this, IDC_TAB_UNIT, centimetres ? "(centimeters)" : "(inches)"));
        grid->Add(label);
        m_position = new wxComboBox(this, IDC_TAB_POSITION, wxString(), wxDefaultPosition, wxSize(120, -1));
        grid->Add(m_position);
        grid->Add(new wxStaticText(this, wxID_ANY, "&Fill with:"), 0, wxALIGN_CENTER_VERTICAL);
        m_fill = new wxTextCtrl(this, IDC_TAB_FILL, wxString(), wxDefaultPosition, wxSize(40, -1));
        grid->Add(m_fill);
        grid->Add(new wxStaticText(this, wxID_ANY, "&Default tab width:"), 0, wxALIGN_CENTER_VERTICAL);
        m_width = new wxTextCtrl(this, IDC_TAB_DEFAULT_WIDTH);
        grid->Add(m_width);
        top->Add(grid, 0, wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        m_set = new wxButton(this, IDC_TAB_SET, "&Set");
        m_clear = new wxButton(this, IDC_TAB_CLEAR, "&Clear");
        m_clearAll = new wxButton(this, IDC_TAB_CLEAR_ALL, "Clear &All");
        for (wxButton* b : {m_set, m_clear, m_clearAll})
            buttons->Add(b, 0, wxALL, 4);
        top->Add(buttons);
        top->Add(NewButtons(this), 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(top);

        const double width = theDocEditSettings.basicTabInches;
        // The setting is kept in inches whatever unit is shown: 0.5 is turned into 1.27 for
        // centimetres before it is formatted.
        m_width->ChangeValue(Wx(FormatMeasurement(centimetres ? width * 2.54 : width, !centimetres)));
        FillList();
        // The list must be filled before an entry can be selected. An index outside it, such as
        // -1, leaves nothing selected.
        if (selectedTab >= 0 && selectedTab < static_cast<int>(m_position->GetCount()))
            m_position->SetSelection(selectedTab);
        // SetSelection sends no event, so the fields and buttons are brought into line by a direct
        // call.
        OnSelection();
        m_position->SetFocus();
        m_position->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelection(); });
        m_position->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateEnabling(); });
        Bind(wxEVT_BUTTON, &CTabsDlg::OnSet, this, IDC_TAB_SET);
        Bind(wxEVT_BUTTON, &CTabsDlg::OnClear, this, IDC_TAB_CLEAR);
        Bind(wxEVT_BUTTON, &CTabsDlg::OnClearAll, this, IDC_TAB_CLEAR_ALL);
        Bind(wxEVT_BUTTON, &CTabsDlg::OnOK, this, IDC_DIALOG_OK);

    }

private:
    // Entries are appended in the order of m_list and the combo box does not sort, so an index in
    // one is an index in the other. Clearing loses the selection, so callers must select again or
    // call OnSelection.
    void FillList()
    {
        m_position->Clear();
        for (const std::string& entry : m_list.Entries())
            m_position->Append(Wx(entry));
    }
    int Selected() const { return m_position->GetSelection(); }
    // With nothing selected the index is -1: the position is blanked, and FillText is still asked
    // with that -1. ChangeValue sends no text event, so the buttons are updated explicitly at the
    // end.
    void OnSelection()
    {
        const int index = Selected();
        m_position->ChangeValue(index >= 0 ? m_position->GetString(static_cast<unsigned>(index)) : wxString());
        m_fill->ChangeValue(Wx(m_list.FillText(index)));
        UpdateEnabling();
    }
    // Set needs text, Clear needs a selected entry, Clear All needs a tab in the list, and the
    // fill field needs text or a selection. With "1.5" typed, no entry selected and an empty list,
    // Set and the fill field are on and both clear buttons are off.
    void UpdateEnabling()
    {
        const bool typed = !m_position->GetValue().empty();
        m_set->Enable(typed);
        m_clear->Enable(Selected() >= 0);
        m_clearAll->Enable(!m_list.Tabs().empty());
        m_fill->Enable(typed || Selected() >= 0);
    }
    void OnSet(wxCommandEvent&)
    {
        std::string position = Text(m_position->GetValue());
        std::string fill = Text(m_fill->GetValue());
        CDialogRefusal refusal;
        // A negative result means the tab was not set. Otherwise it is the tab's index in the
        // list, to be used after the refill below.
        const int index = m_list.Set(position, fill, refusal);
        if (index < 0) {
            // A refusal may come without a message; then no box appears and only the focus goes
            // back to the position.
            if (!refusal.message.empty())
                SafeMessageBox(refusal.message, Msg::IconInformation);
            m_position->SetFocus();
            return;
        }
        FillList();
        m_position->SetSelection(index);
        // The refill and selection replace what the field showed, so both texts are put back from
        // the variables that were passed to Set, in whatever form it left them.
        m_position->ChangeValue(Wx(position));
        m_fill->ChangeValue(Wx(fill));
        UpdateEnabling();
        m_position->SetFocus();
    }
    void OnClear(wxCommandEvent&)
    {
        const int index = Selected();
        if (index >= 0) {
            m_list.Clear(index);
            FillList();
            // The refill left nothing selected, so this blanks the position and asks for the fill
            // text of -1.
            OnSelection();
        }
        UpdateEnabling();
        m_position->SetFocus();
    }
    void OnClearAll(wxCommandEvent&)
    {
        m_list.ClearAll();
        FillList();
        OnSelection();
        m_position->SetFocus();
    }
    // The width is checked before anything is stored, so a refused one leaves both the layout and
    // the setting untouched. A position typed without pressing Set is not read here and does not
    // become a tab.
    void OnOK(wxCommandEvent&)
    {
        double inches = 0;
        CDialogRefusal refusal;
        if (!ReadDefaultTabWidth(Text(m_width->GetValue()), m_centimetres, inches, refusal)) {
            Refuse(refusal, m_width);
            return;
        }
        m_list.WriteTo(m_layout);
        // Not part of the layout: this default is shared by the program and always stored in
        // inches.
        theDocEditSettings.basicTabInches = inches;
        EndModal(wxID_OK);
    }

    CLayoutCmd& m_layout;
    CTabStopList m_list;
    bool m_centimetres;
    wxComboBox* m_position = nullptr;
    wxTextCtrl* m_fill = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxButton *m_set = nullptr, *m_clear = nullptr, *m_clearAll = nullptr;
};

// ---- Font ----------------------------------------------------------------------------------

const char* const kFontSizes[] = {"4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
                                  "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
// The position in this array is the style number exchanged through CFontDialogValues, 0 for
// Regular to 3 for Bold Italic, so the order must not change.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

wxBitmap Swatch(COLORREF colour)
{
    wxBitmap bitmap(28, 14);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour))));
    // The rectangle covers x 1 to 26 and y 1 to 12 of the 28 by 14 bitmap, which leaves a white
    // edge one pixel wide around the black outline.
    dc.DrawRectangle(1, 1, 26, 12);
    return bitmap;
}

class CFontDlg : public wxDialog
{
public:
    CFontDlg(wxWindow* parent, CFontCmd& font) : wxDialog(parent, 1543, "Font"), m_font(font)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* lists = new wxFlexGridSizer(3, 4, 8);
        lists->Add(new wxStaticText(this, wxID_ANY, "&Font:"));
        lists->Add(new wxStaticText(this, wxID_ANY, "Font st&yle:"));
        lists->Add(new wxStaticText(this, wxID_ANY, "&Size:"));
        wxArrayString faces = wxFontEnumerator::GetFacenames();
        faces.Sort();
        m_face = new wxListBox(this, IDC_FONT_FACE, wxDefaultPosition, wxSize(200, 160), faces);
        m_style = new wxListBox(this, IDC_FONT_STYLE, wxDefaultPosition, wxSize(110, 160));
        for (const char* style : kStyles)
            m_style->Append(style);
        // An editable combo box: a size missing from the list can be typed, and OnOK reads the
        // text rather than the selection.
        m_size = new wxComboBox(this, IDC_FONT_SIZE, wxString(), wxDefaultPosition, wxSize(70, -1));
        for (const char* size : kFontSizes)
            m_size->Append(size);
        lists->Add(m_face);
        lists->Add(m_style);
        lists->Add(m_size);
        top->Add(lists, 0, wxALL, 8);
        auto* effects = new wxStaticBoxSizer(wxHORIZONTAL, this, "Effects");
        // Both arrays are indexed by the FCB_ constants, as are m_checks and values.checks, so
        // their order must follow those constants.
        const int ids[FCB_COUNT] = {IDC_FONT_STRIKEOUT, IDC_FONT_UNDERLINE, IDC_FONT_SUPERSCRIPT, IDC_FONT_SUBSCRIPT};
        const char* names[FCB_COUNT] = {"Stri&keout", "&Underline", "S&uperscript", "Su&bscript"};
        for (int i = 0; i < FCB_COUNT; ++i) {
            // With wxCHK_3STATE alone the program can set the undetermined state but a click
            // cannot, so a box the user has clicked stays checked or unchecked.
            m_checks[i] = new wxCheckBox(effects->GetStaticBox(), ids[i], names[i], wxDefaultPosition, wxDefaultSize,
                                         wxCHK_3STATE);
            effects->Add(m_checks[i], 0, wxALL, 4);
        }
        // Superscript and subscript exclude each other.
        m_checks[FCB_SUPERSCRIPT]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Exclude(FCB_SUPERSCRIPT, FCB_SUBSCRIPT); });
        m_checks[FCB_SUBSCRIPT]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Exclude(FCB_SUBSCRIPT, FCB_SUPERSCRIPT); });
        effects->Add(new wxStaticText(effects->GetStaticBox(), wxID_ANY, "&Color:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
        m_colour = new wxBitmapComboBox(effects->GetStaticBox(), IDC_FONT_COLOR, wxString(), wxDefaultPosition,
                                        wxDefaultSize, 0, nullptr, wxCB_READONLY);
        // Labels count from 1 and indexes from 0: the entry labelled "1" is palette colour 0, and
        // it is the index that goes into values.colour.
        for (int i = 0; i < kPaletteSize; ++i)
            m_colour->Append(wxString::Format("%d", i + 1), Swatch(GetPaletteColor(i)));
        effects->Add(m_colour, 0, wxALL, 4);
        top->Add(effects, 0, wxALL, 8);
        top->Add(NewButtons(this), 0, wxEXPAND | wxALL, 4);
        SetSizerAndFit(top);

        const CFontDialogValues values = FontDialogValuesOf(m_font);
        // An empty face, or one that is not among the installed fonts, leaves the list without a
        // selection, and OnOK then leaves values.face at its default.
        const int face = values.face.empty() ? wxNOT_FOUND : m_face->FindString(Wx(values.face));
        if (face != wxNOT_FOUND)
            m_face->SetSelection(face);
        if (values.style >= 0)
            m_style->SetSelection(values.style);
        m_size->ChangeValue(Wx(values.size));
        if (values.colour >= 0)
            m_colour->SetSelection(values.colour);
        // A negative check value shows as undetermined, 0 as unchecked and anything else as
        // checked; OnOK turns the states back into -1, 0 and 1.
        for (int i = 0; i < FCB_COUNT; ++i)
            m_checks[i]->Set3StateValue(values.checks[i] < 0 ? wxCHK_UNDETERMINED
                                                             : values.checks[i] ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        m_face->SetFocus();
        Bind(wxEVT_BUTTON, &CFontDlg::OnOK, this, IDC_DIALOG_OK);

    }

private:
    // Only a box that has just become checked clears the other, so both may be off. Set3StateValue
    // sends no event, so the two handlers do not set each other off.
    void Exclude(int checked, int other)
    {
        if (m_checks[checked]->Get3StateValue() == wxCHK_CHECKED)
            m_checks[other]->Set3StateValue(wxCHK_UNCHECKED);
    }
    void OnOK(wxCommandEvent&)
    {
        CFontDialogValues values;
        if (m_face->GetSelection() != wxNOT_FOUND)
            values.face = Text(m_face->GetStringSelection());
        // GetSelection gives wxNOT_FOUND, which is -1, when nothing is chosen. Style and colour
        // thus come back with the same negative "none" that the constructor tests for.
        values.style = m_style->GetSelection();
        values.size = Text(m_size->GetValue());
        values.colour = m_colour->GetSelection();
        for (int i = 0; i < FCB_COUNT; ++i) {
            const wxCheckBoxState state = m_checks[i]->Get3StateValue();
            values.checks[i] = state == wxCHK_UNDETERMINED ? -1 : state == wxCHK_CHECKED;
        }
        // There is no refusal here as in the other two dialogs: the values are handed over and the
        // dialog closes.
        ApplyFontDialogValues(values, m_font);
        EndModal(wxID_OK);
    }

    CFontCmd& m_font;
    wxListBox* m_face = nullptr;
    wxListBox* m_style = nullptr;
    wxComboBox* m_size = nullptr;
    wxBitmapComboBox* m_colour = nullptr;
    wxCheckBox* m_checks[FCB_COUNT] = {};
};

} // namespace

// Makes a text field that filters characters as they are typed; pasted text does not pass through
// wxEVT_CHAR, so the whole value still has to be checked when it is read. The parent window owns
// the field, so callers must not delete it.
wxTextCtrl* NewParsedEdit(wxWindow* parent, int id, unsigned parseStyle)
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(90, -1));
    // parseStyle is captured by copy because the handler runs long after this function has
    // returned.
    edit->Bind(wxEVT_CHAR, [parseStyle](wxKeyEvent& event) {
        const wxChar uc = event.GetUnicodeKey();
        // Keys without a character, such as the arrows, and Ctrl combinations such as Ctrl+C pass
        // unfiltered. Returning without Skip swallows a refused key; Skip lets the control handle
        // the rest.
        if (uc != WXK_NONE && !event.ControlDown() && !ParsedEditAccepts(parseStyle, static_cast<int>(uc))) {
            wxBell();
            return;
        }
        event.Skip();
    });
    return edit;
}

// True means the layout has been replaced with the accepted values; on false it is unchanged.
bool RunParagraphDialog(wxWindow* parent, CLayoutCmd& layout, bool centimetres)
{
    CParagraphDlg dialog(parent, layout, centimetres);
    return dialog.ShowModal() == wxID_OK;
}

// On true the default tab width in theDocEditSettings has been stored as well as the layout's
// tabs, so a caller may have more to refresh than this layout. selectedTab is an index into the
// tab list, and -1 starts with none selected.
bool RunTabsDialog(wxWindow* parent, CLayoutCmd& layout, int selectedTab, bool centimetres)
{
    CTabsDlg dialog(parent, layout, selectedTab, centimetres);
    return dialog.ShowModal() == wxID_OK;
}

// On true the values have been applied to font; controls left undetermined or unselected were
// passed on as "none".
bool RunFontDialog(wxWindow* parent, CFontCmd& font)
{
    CFontDlg dialog(parent, font);
    return dialog.ShowModal() == wxID_OK;
}
