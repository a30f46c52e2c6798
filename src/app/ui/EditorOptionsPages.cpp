/*
 * Builds three pages of the Options dialog, for the note editor, the quick texts and the stamps,
 * and adds the command that opens the dialog on the stamps page. The editor and stamps pages work
 * on copies taken when they are built, and the quick text page keeps its text in the edit control;
 * the program's settings change only in OnOK, so leaving the dialog otherwise changes nothing. On
 * those two pages several choices share one set of fields, so the fields are always read for the
 * old choice before the new one is shown. Input that cannot be read is refused with a message, and
 * the focus goes back to its field.
 */
#include "app/ui/EditorOptionsPages.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppSettings.h"
#include "app/EditorOptions.h"
#include "app/OptionsPages.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/FoundationHost.h"
#include "foundation/ui/WindowUtilWx.h"
#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocStamps.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "views/DocDialogValues.h"
#include "views/DocViewHosts.h"
#include "views/ui/DocView.h"

namespace {

constexpr int kGap = 6;

// The gap is applied only to the sides named in the flags: wxALL puts it all round, while
// wxALIGN_CENTER_VERTICAL alone gives none, which suits grids that have gaps of their own.
wxStaticText* AddBoldLabel(wxWindow* page, wxSizer* sizer, int id, const char* text, int flags = wxALL)
{
    auto* label = new wxStaticText(page, id, text);
    MakeLabelBold(label);
    sizer->Add(label, 0, flags, kGap);
    return label;
}

// The note editor's settings; each is stored on OK.
class CEditorPage : public COptionsPage
{
public:
    enum { IDC_IMPORT = 1625, IDC_EXPORT = 1624, IDC_JOIN = 1627, IDC_SPLIT = 1628, IDC_TRANSPORTER = 1642 };

    // The unit is settled once, when the page is built, so that a width typed under "Cm" is also
    // read as centimetres.
    explicit CEditorPage(wxWindow* parent)
        : COptionsPage(parent, EditorPageId::Page, "Editor"), m_values(ReadEditorPageValues()),
          m_centimetres(LocaleUsesCentimetres())
    {
        using namespace EditorPageId;
        auto* sizer = new wxBoxSizer(wxVERTICAL);

        auto* delimiterRow = new wxBoxSizer(wxHORIZONTAL);
        delimiterRow->Add(new wxStaticText(this, wxID_ANY, "&Note Delimiter"), 0, wxALIGN_CENTER_VERTICAL);
        m_delimiter = new wxTextCtrl(this, Delimiter, CodePageToWx(m_values.delimiter), wxDefaultPosition, wxSize(120, -1));
        delimiterRow->Add(m_delimiter, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(delimiterRow, 0, wxALL, kGap);
        auto* usedBy = new wxBoxSizer(wxHORIZONTAL);
        usedBy->Add(new wxStaticText(this, wxID_ANY, "Separates the notes of"), 0, wxALIGN_CENTER_VERTICAL);
        for (auto [id, text] : {std::pair{IDC_IMPORT, "Import"}, {IDC_EXPORT, "Export"}, {IDC_JOIN, "Join"}, {IDC_SPLIT, "Split"}})
            AddBoldLabel(this, usedBy, id, text, wxLEFT | wxALIGN_CENTER_VERTICAL);
        sizer->Add(usedBy, 0, wxLEFT | wxRIGHT, kGap);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Type \\t for a tab and \\r for a carriage return."), 0,
                   wxLEFT | wxRIGHT | wxBOTTOM, kGap);

        auto* markerRow = new wxBoxSizer(wxHORIZONTAL);
        markerRow->Add(new wxStaticText(this, wxID_ANY, "&Locate fields in text forms using this char"), 0,
                       wxALIGN_CENTER_VERTICAL);
        m_fieldMarker = new wxTextCtrl(this, FieldMarker, CodePageToWx(m_values.fieldMarker), wxDefaultPosition,
                                       wxSize(40, -1));
        // At most one character can be typed, though an empty field is still possible.
        m_fieldMarker->SetMaxLength(1);
        markerRow->Add(m_fieldMarker, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(markerRow, 0, wxALL, kGap);

        auto* tabRow = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP starts a new group; the "Spaces" button made next joins it, so exactly these
        // two exclude each other.
        m_distance = new wxRadioButton(this, Distance, m_centimetres ? "Cm" : "Inches", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
        m_spaces = new wxRadioButton(this, Spaces, "&Spaces");
        tabRow->Add(m_distance, 0, wxALIGN_CENTER_VERTICAL);
        tabRow->Add(m_spaces, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        tabRow->Add(new wxStaticText(this, wxID_ANY, "&Tab width"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2 * kGap);
        m_tabWidth = new wxTextCtrl(this, TabWidth, wxString(), wxDefaultPosition, wxSize(70, -1));
        tabRow->Add(m_tabWidth, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(tabRow, 0, wxALL, kGap);

        m_lock = AddBoldCheck(sizer, LockEncrypted, "Prevent changes to &encrypted text", m_values.lockEncryptedText, wxLEFT | wxRIGHT | wxTOP);
        m_pasteAsNote = AddBoldCheck(sizer, PasteAsNote, "Always paste as a N&ote", m_values.alwaysPasteAsNote, wxLEFT | wxRIGHT | wxTOP);
        auto* transporter = new wxBoxSizer(wxHORIZONTAL);
        transporter->Add(new wxStaticText(this, wxID_ANY, "This also applies to the"), 0, wxALIGN_CENTER_VERTICAL);
        AddBoldLabel(this, transporter, IDC_TRANSPORTER, "Transporter", wxLEFT | wxALIGN_CENTER_VERTICAL);
        transporter->Add(new wxStaticText(this, wxID_ANY, "."), 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(transporter, 0, wxLEFT | wxRIGHT | wxBOTTOM, 3 * kGap);
        // Shown here: once its close box took the ruler away, only this brings it back.
        m_ruler = AddBoldCheck(sizer, Ruler, "Show Ruler in the Workspace", m_values.showRuler, wxLEFT | wxRIGHT | wxTOP);
        SetSizerAndFit(sizer);

        (m_values.tabType ? m_spaces : m_distance)->SetValue(true);
        // Fills the field only now, for the mode marked just above. ChangeValue, unlike SetValue,
        // sends no text event.
        m_tabWidth->ChangeValue(TabWidthText(m_values, m_centimetres));
        m_distance->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchTabMode(0); });
        m_spaces->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SwitchTabMode(1); });
    }

    // The tab width is the only entry on this page that can be refused, so nothing else is
    // checked.
    bool OnValidate() override { return ReadTabWidth(); }
    bool OnOK() override
    {
        // Reading the width again puts the text as it stands now into m_values, whether or not
        // OnValidate ran before. A refusal returns before anything is stored.
        if (!ReadTabWidth())
            return false;
        m_values.delimiter = WxToCodePage(m_delimiter->GetValue());
        m_values.fieldMarker = WxToCodePage(m_fieldMarker->GetValue());
        m_values.lockEncryptedText = m_lock->GetValue();
        m_values.alwaysPasteAsNote = m_pasteAsNote->GetValue();
        m_values.showRuler = m_ruler->GetValue();
        // The storing call must stay on the left of &&: it has to run whatever the ruler box says,
        // and && would skip it if the box were tested first and found ticked. The open ruler is
        // closed only when the call returns true and the box is cleared.
        if (StoreEditorPageValues(m_values) && !m_values.showRuler)
            CloseActiveNotesRuler();
        return true;
    }

private:

    // The field belongs to the mode shown so far; a value out of its range keeps that mode.
    void SwitchTabMode(int tabType)
    {
        // A click on the mode already in force leaves the typed text alone.
        if (tabType == m_values.tabType)
            return;
        // By now the click has already moved the radio mark, but m_values.tabType is still the old
        // mode, and the text is read for that one. If it is refused, the mark is moved back so
        // that button, mode and field agree again.
        if (!ReadTabWidth()) {
            (m_values.tabType ? m_spaces : m_distance)->SetValue(true);
            return;
        }
        // The mode changes only after the old width is in m_values. Going from distance (0) to
        // spaces (1), the text is read with tabType 0, tabType becomes 1, and the field is then
        // filled with the text for 1.
        m_values.tabType = tabType;
        m_tabWidth->ChangeValue(TabWidthText(m_values, m_centimetres));
    }

    // On success the width lands in m_values. On failure the message comes from ReadTabWidthText,
    // and the field gets the focus with its whole text selected, ready to be typed over.
    bool ReadTabWidth()
    {
        std::string message;
        if (ReadTabWidthText(WxToCodePage(m_tabWidth->GetValue()), m_centimetres, m_values, message))
            return true;
        FoundationHost().messages.Get().ShowMessage(message, Msg::Ok | Msg::IconExclamation);
        m_tabWidth->SetFocus();
        m_tabWidth->SelectAll();
        SetRefusedField(m_tabWidth);
        return false;
    }

    // The ruler goes from the active note's view; other views keep theirs until they show a note.
    static void CloseActiveNotesRuler()
    {
        // Each step may give null: no active item, an item that is no note, a note with no layout,
        // or a layout of another type than CDocView. In all these cases nothing happens.
        CElementData* active = CElementData::CurrentElement;
        CDocData* note = active ? active->AsDocument() : nullptr;
        if (auto* view = note ? dynamic_cast<CDocView*>(FindNoteLayout(note)) : nullptr)
            view->CloseRuler(false);
    }

    // The page's working copy, filled in the constructor and changed by ReadTabWidth,
    // SwitchTabMode and OnOK; it reaches the settings only through StoreEditorPageValues.
    CEditorPageValues m_values;
    bool m_centimetres;
    wxTextCtrl *m_delimiter, *m_fieldMarker, *m_tabWidth;
    wxRadioButton *m_distance, *m_spaces;
    wxCheckBox *m_lock, *m_pasteAsNote, *m_ruler;
};

// The quick texts, one a line, in the order the completion offers them.
class CQuickTextPage : public COptionsPage
{
public:
    explicit CQuickTextPage(wxWindow* parent) : COptionsPage(parent, QuickTextPageId::Page, "Quick Text")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "One quick text a line. In a note type its first letters and press\n"
                                    "Alt+Shift+End, or type the first letter with Alt+Shift held."),
                   0, wxALL, kGap);
        // The stored form and the form for editing differ, so text goes in through
        // QuickTextForEdit and must come back through QuickTextFromEdit. The two have to stay each
        // other's reverse, or opening the page and pressing OK would alter the list.
        m_text = new wxTextCtrl(this, QuickTextPageId::Text, CodePageToWx(QuickTextForEdit(theAppSettings.quickText)),
                                wxDefaultPosition, wxSize(320, 200), wxTE_MULTILINE);
        sizer->Add(m_text, 1, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
    }

    bool OnOK() override
    {
        // Replaces the whole list with what the field holds, so an emptied field is taken over
        // too. Nothing is refused here.
        theAppSettings.quickText = QuickTextFromEdit(WxToCodePage(m_text->GetValue()));
        return true;
    }

private:
    wxTextCtrl* m_text;
};

// The stamps' texts and the template markers, one kind shown at a time; each kind keeps what was
// typed for it until OK stores them all.
class CStampPage : public COptionsPage
{
public:
    // Some of these numbers also serve as ids on the Editor page, 1625 for example, so a search
    // for a control by id has to start from its own page.
    enum {
        IDC_FORMAT_STAMP = 1625, IDC_TEMPLATE = 1624, IDC_MARKER_LABEL = 1627, IDC_PREFIX_LABEL = 1628,
        IDC_SUFFIX_LABEL = 1629
    };

    explicit CStampPage(wxWindow* parent) : COptionsPage(parent, StampPageId::Page, "Stamping"), m_counter(StampCount)
    {
        using namespace StampPageId;
        // Loads the texts into the copy with true as the last argument; OnOK copies the other way
        // with false.
        CopyStampTexts(theDocSettings, m_values, true);
        auto* columns = new wxBoxSizer(wxHORIZONTAL);
        auto* kinds = new wxBoxSizer(wxVERTICAL);
        struct Kind { int id; const char* text; const char* tip; };
        // A row's position is the kind number handed to ChooseKind and compared with the STAMP_
        // constants, so the rows must keep the order of those constants. Clicking the third row,
        // for instance, gives kind 2, and the counter field appears only if STAMP_COUNT is that
        // number.
        static constexpr Kind kKinds[kStampOptionKinds] = {
            {Date, "&Date", "Configure the Date Stamping options"},
            {Time, "&Time", "Configure the Time Stamping options"},
            {Count, "Sequential &numbering", "Configure or reset the Sequential Numbering Stamping"},
            {Duration, "Ca&ll Duration", nullptr},
            {Address, "&Address", "Configure the Address Stamping options"},
            {Caret, "Ca&ret", "Configure the Caret Stamping options"},
        };
        for (int kind = 0; kind < kStampOptionKinds; ++kind) {
            m_kinds[kind] = new wxRadioButton(this, kKinds[kind].id, kKinds[kind].text, wxDefaultPosition, wxDefaultSize,
                                              kind == 0 ? wxRB_GROUP : 0);
            if (kKinds[kind].tip)
                m_kinds[kind]->SetToolTip(kKinds[kind].tip);
            // The kind is captured by value, since the loop variable is gone when the click comes.
            m_kinds[kind]->Bind(wxEVT_RADIOBUTTON, [this, kind](wxCommandEvent&) { ChooseKind(kind); });
            kinds->Add(m_kinds[kind], 0, wxALL, kGap / 2);
        }
        columns->Add(kinds, 0, wxALL, kGap);

        auto* fields = new wxBoxSizer(wxVERTICAL);
        AddBoldLabel(this, fields, IDC_FORMAT_STAMP, "Format | Stamp");
        // The grid has two columns and fills them in the order of adding, so each label must be
        // followed at once by its field. AddBoldLabel adds the label itself.
        auto* grid = new wxFlexGridSizer(2, kGap, kGap);
        m_prefixLabel = AddBoldLabel(this, grid, IDC_PREFIX_LABEL, "Prefix", wxALIGN_CENTER_VERTICAL);
        m_prefix = new wxTextCtrl(this, Prefix, wxString(), wxDefaultPosition, wxSize(140, -1));
        m_prefix->SetToolTip("In the Prefix field, enter a phrase which you want to appear in front of a stamp, "
                             "including a blank if desired.");
        grid->Add(m_prefix);
        m_suffixLabel = AddBoldLabel(this, grid, IDC_SUFFIX_LABEL, "Suffix", wxALIGN_CENTER_VERTICAL);
        m_suffix = new wxTextCtrl(this, Suffix, wxString(), wxDefaultPosition, wxSize(140, -1));
        m_suffix->SetToolTip("In the Suffix field, enter a phrase which you want to appear after a stamp.");
        grid->Add(m_suffix);
        m_counterLabel = AddBoldLabel(this, grid, CounterLabel, "Current Value", wxALIGN_CENTER_VERTICAL);
        m_counterField = new wxTextCtrl(this, Counter, wxString(), wxDefaultPosition, wxSize(140, -1));
        grid->Add(m_counterField);
        fields->Add(grid, 0, wxALL, kGap);
        m_switch = new wxCheckBox(this, Switch, "Show Seconds");
        fields->Add(m_switch, 0, wxALL, kGap);

        AddBoldLabel(this, fields, IDC_TEMPLATE, "Template");
        auto* markerRow = new wxBoxSizer(wxHORIZONTAL);
        m_markerLabel = AddBoldLabel(this, markerRow, IDC_MARKER_LABEL, "Marker", wxALIGN_CENTER_VERTICAL);
        m_marker = new wxTextCtrl(this, Marker, wxString(), wxDefaultPosition, wxSize(140, -1));
        m_marker->SetToolTip("Stamping Marker");
        markerRow->Add(m_marker, 0, wxLEFT, kGap);
        fields->Add(markerRow, 0, wxALL, kGap);
        m_replaceNote = new wxStaticText(this, ReplaceNote, "Default Template, replace it with the indicated stamp");
        fields->Add(m_replaceNote, 0, wxLEFT | wxRIGHT, kGap);
        m_caretNote = new wxStaticText(this, CaretNote, "Default Template, place cursor at the text position");
        fields->Add(m_caretNote, 0, wxLEFT | wxRIGHT, kGap);
        columns->Add(fields, 1, wxEXPAND);

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(columns, 1, wxEXPAND);
        sizer->Add(new wxStaticText(this, wxID_ANY, "In these fields \\t stands for a tab and \\r for a carriage return."), 0,
                   wxALL, kGap);
        SetSizer(sizer);
        // Sets up the first kind before measuring; controls that are hidden take no room in a
        // sizer.
        ShowKind();
        // The page is as large as its largest kind.
        m_caretNote->Show();
        m_replaceNote->Show();
        // Both notes were made visible just for this measurement, though no kind shows them
        // together. The next ShowKind hides the one that does not belong.
        SetMinSize(GetSizer()->GetMinSize());
        ShowKind();
        Fit();
    }

    // Reading the shown kind is enough, because ChooseKind has already read each kind that was
    // left.
    bool OnValidate() override { return ReadFields(); }
    bool OnOK() override
    {
        if (!ReadFields())
            return false;
        // The texts and the counter are stored first, so that ShareStampMarkers runs when
        // theDocSettings already holds the new markers.
        CopyStampTexts(m_values, theDocSettings, false);
        StampCount = m_counter;
        ShareStampMarkers();
        return true;
    }

private:
    void ChooseKind(int kind)
    {
        if (kind == m_kind)
            return;
        // The same fields serve every kind, so they must be read while m_kind still names the old
        // one; otherwise the text would be filed under the wrong kind. After a refusal the radio
        // mark, which the click has moved, goes back to the kind still shown.
        if (!ReadFields()) {
            m_kinds[m_kind]->SetValue(true);
            return;
        }
        m_kind = kind;
        ShowKind();
    }

    // Shows the controls of the chosen kind with its values.
    void ShowKind()
    {
        // The members are pointers into m_values, null for a text the kind does not have.
        // ReadFields writes through the same pointers.
        const CStampTexts texts = StampTextsOf(m_values, m_kind);
        // The prefix pointer answers for both affixes: where it is set, the suffix pointer is
        // followed without a test of its own, here and in ReadFields.
        const bool marker = texts.marker != nullptr, affixes = texts.prefix != nullptr;
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_markerLabel, m_marker})
            w->Show(marker);
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_prefixLabel, m_prefix, m_suffixLabel, m_suffix})
            w->Show(affixes);
        m_replaceNote->Show(m_kind != STAMP_CALL_DURATION && m_kind != STAMP_TEMPLATE_CARET);
        m_caretNote->Show(m_kind == STAMP_TEMPLATE_CARET);
        m_counterLabel->Show(m_kind == STAMP_COUNT);
        m_counterField->Show(m_kind == STAMP_COUNT);
        m_switch->Show(m_kind == STAMP_DATE || m_kind == STAMP_TIME);
        // One check box serves two kinds, with its label and value exchanged. For the other kinds
        // it is hidden, and ReadFields ignores whatever value it was given here.
        m_switch->SetLabel(m_kind == STAMP_DATE ? "Long date" : "Show Seconds");
        m_switch->SetValue((m_kind == STAMP_DATE ? m_values.dateLongFormat : m_values.showSeconds) != 0);
        // Fields without a text for this kind are emptied, so that nothing of the previous kind
        // remains in them.
        m_marker->ChangeValue(marker ? CodePageToWx(*texts.marker) : wxString());
        m_prefix->ChangeValue(affixes ? CodePageToWx(*texts.prefix) : wxString());
        m_suffix->ChangeValue(affixes ? CodePageToWx(*texts.suffix) : wxString());
        m_counterField->ChangeValue(std::to_string(m_counter));
        // Comes last, because the controls must be placed anew after some were shown and others
        // hidden.
        Layout();
    }

    // Takes the shown kind's fields; a counter that is no integer keeps the page on it.
    bool ReadFields()
    {
        if (m_kind == STAMP_COUNT) {
            const std::string text = WxToCodePage(m_counterField->GetValue());
            char* end = nullptr;
            // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise
            // refuse a good number.
            errno = 0;
            const long value = std::strtol(text.c_str(), &end, 10);
            // Skips blanks after the number: "12 " is taken as 12, while "12a" stops at the letter
            // and is refused below.
            while (end && *end == ' ')
                ++end;
            // The limits of int are tested separately because long may be wider. With a 64-bit
            // long, 3000000000 is read without ERANGE but lies above INT_MAX, so it is refused
            // before the cast could change it.
            if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
                FoundationHost().messages.Get().ShowMessage("Please enter an integer.", Msg::Ok | Msg::IconExclamation);
                m_counterField->SetFocus();
                m_counterField->SelectAll();
                SetRefusedField(m_counterField);
                return false;
            }
            m_counter = static_cast<int>(value);
        }
        // Reached only once the counter, if shown, was accepted, so a refusal leaves the copy's
        // texts as they were.
        const CStampTexts texts = StampTextsOf(m_values, m_kind);
        if (texts.marker)
            *texts.marker = WxToCodePage(m_marker->GetValue());
        if (texts.prefix) {
            *texts.prefix = WxToCodePage(m_prefix->GetValue());
            *texts.suffix = WxToCodePage(m_suffix->GetValue());
        }
        if (m_kind == STAMP_DATE)
            m_values.dateLongFormat = m_switch->GetValue() ? 1 : 0;
        else if (m_kind == STAMP_TIME)
            m_values.showSeconds = m_switch->GetValue() ? 1 : 0;
        return true;
    }

    // A whole settings object serves as the copy, so that CopyStampTexts and StampTextsOf can work
    // on it as on theDocSettings.
    CDocSettings m_values;
    // Held beside m_values because the counter is stored in StampCount and not in theDocSettings.
    int m_counter;
    // The kind whose values the fields now show; it changes only in ChooseKind, after the old
    // fields were read.
    int m_kind = STAMP_DATE;
    wxRadioButton* m_kinds[kStampOptionKinds] = {};
    wxStaticText *m_prefixLabel, *m_suffixLabel, *m_counterLabel, *m_markerLabel;
    wxStaticText *m_replaceNote, *m_caretNote;
    wxTextCtrl *m_prefix, *m_suffix, *m_counterField, *m_marker;
    wxCheckBox* m_switch;
};

} // namespace

void RegisterEditorOptionsPages()
{
    // The page numbers tie each factory to its place in the dialog; ShowOptionsDialog below uses
    // the same constant to open the stamps page.
    RegisterOptionsPage(OPTIONS_PAGE_QUICK_TEXT, [](wxWindow* parent) { return new CQuickTextPage(parent); });
    RegisterOptionsPage(OPTIONS_PAGE_EDITOR, [](wxWindow* parent) { return new CEditorPage(parent); });
    RegisterOptionsPage(OPTIONS_PAGE_STAMPING, [](wxWindow* parent) { return new CStampPage(parent); });
}

void AddStampOptionsCommand(CMainFrame& frame)
{
    // The handler keeps a reference to the frame, and since it is given to that same frame, it is
    // not meant to be called after the frame is gone.
    frame.SetCommandHandler(ID_STAMP_OPTIONS, [&frame] {
        LogUserAction("Stamp options");
        ShowOptionsDialog(OPTIONS_PAGE_STAMPING, &frame);
    });
}
