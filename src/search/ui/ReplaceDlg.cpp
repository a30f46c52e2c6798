/*
 * Lets the user set up a search and replace, counts the hits while they type, and asks about
 * single hits during the replacement. CdReplace passes its control values to the engine m_search,
 * which walks the items in short timed steps, and ShowResult turns the reported counts into
 * labels. Pressing Start or Replace All finishes the walk, copies the controls into m_request, the
 * saved settings and the Find key, and ends the dialog with the button's id. CdAlter is the
 * smaller dialog that asks about one hit. The adapter and host classes at the end offer both
 * dialogs through interfaces, and InstallReplaceCommand must run once the frame exists to connect
 * them.
 */
#include "app/ui/FrameBoundHost.h"
#include "search/ui/ReplaceDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>

#include "app/ui/MainFRM.h"
#include "document/DocData.h"
#include "document/DocFind.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/SearchKey.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/ColorPalette.h"
#include "platform/ui/WxText.h"
#include "search/SearchSettings.h"
#include "selector/ui/Selector.h"
#include "selector/ui/XEdit.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "views/ui/DocView.h"
#include "views/ui/ElemView.h"

// Index into m_mode: 0 sets the new styles, 1 adds them, 2 clears them. It is static so that the
// choice outlives the dialog: Store writes it and LoadControlValues reads it back.
int CdReplace::s_styleMode = 0;
// Style bits ticked on the new side, a combination of kStyleBits, kept between dialogs in the same
// way as s_styleMode.
uint32_t CdReplace::s_newStyles = 0;

namespace {

constexpr int kTimerId = 1;
constexpr const char* kNone = "None";
// Position i here belongs to m_findStyle[i] and m_newStyle[i], so the order must stay bold,
// italic, strikeout, underline, as in the label and id tables of both groups.
const uint32_t kStyleBits[4] = {FRF_STYLE_BOLD, FRF_STYLE_ITALIC, FRF_STYLE_STRIKEOUT, FRF_STYLE_UNDERLINE};

// User-interface thread only.
CElementData* g_selectionBase = nullptr;

// With the selection flag only items selected in the Selector (or below one) count as hits.
int SelectedOnly(CElementData* item, int result)
{
    // A result of 0 is no hit, and without the selection flag nothing is filtered, so in both
    // cases the result passes unchanged.
    if (!result || !theReplaceSelectionOnly)
        return result;
    // Climbs from the item towards the base and stops before testing the base itself. With base A,
    // selected child B and B's child C, a hit in C is kept because B is reached; a hit in an
    // unselected child D climbs straight to A and is dropped.
    for (CElementData* x = item; x && x != g_selectionBase; x = x->GetParent())
        if (TopicsHost().selector.Get().IsSelectedInSelector(x))
            return result;
    return 0;
}

// The items the walk tests: the base and its subtree; only filter-marked ones in filter mode;
// with the selection only the base's selected children and their subtrees.
int CountItemsBelow(CElementData* item, bool selectedChildrenOnly, bool markedOnly, bool isBase = true)
{
    if (!item)
        return 0;
    // An item that is not counted itself is still descended into, so a marked child below an
    // unmarked topic adds 1. A base with two selected childless children gives 0 + 1 + 1 = 2 in
    // selection mode without the filter.
    int count = (isBase && selectedChildrenOnly) || (markedOnly && !item->IsFilterMarked()) ? 0 : 1;
    if (CCollectionData* topic = item->AsCollection()) {
        for (int i = 0; i < topic->GetChildCount(1); ++i) {
            CElementData* child = topic->GetChild(i, 1);
            // The selection is tested on the base's direct children alone; the recursive call
            // passes false because everything below a selected child belongs to the walk.
            if (isBase && selectedChildrenOnly && !TopicsHost().selector.Get().IsSelectedInSelector(child))
                continue;
            count += CountItemsBelow(child, false, markedOnly, false);
        }
    }
    return count;
}

// Puts "None" at index 0 and the sorted faces after it, an order FontOf and HasFindCriterion rely
// on when they treat index 0 as no font. A selected face that is not installed matches nothing, so
// the choice falls back to "None".
void FillFonts(wxChoice* choice, const std::string& selected)
{
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    choice->Append(kNone);
    int at = 0;
    for (const wxString& face : faces) {
        const int index = choice->Append(face);
        // The stored face name is a code page string, so the wxWidgets name is converted before
        // the two are compared.
        if (!selected.empty() && WxToCodePage(face) == selected)
            at = index;
    }
    choice->SetSelection(at);
}

wxCheckBox* Check(wxWindow* parent, int id, const char* label)
{
    return new wxCheckBox(parent, id, label);
}

} // namespace

// ---- CdReplace ---------------------------------------------------------------------------------

CdReplace::CdReplace(wxWindow* parent)
    : CdSearch(parent, IDD, "Search and Replace", "CdReplace"), m_search(nullptr, nullptr), m_timer(this, kTimerId)
{
    // These globals describe the running dialog to code outside it; SelectedOnly reads
    // theReplaceSelectionOnly for every hit. The destructor resets them, so they hold for the
    // whole life of the object and not just while it is shown.
    theReplaceMode = true;
    m_bSelection = ElementsHost().selector.Get().SelectorHasMultiSelection();
    theReplaceSelectionOnly = m_bSelection;
    BuildControls();
    Bind(wxEVT_TIMER, &CdReplace::OnTimer, this, kTimerId);
}

// The timer stops first and the owner is detached before ApplyResults, so that call runs with
// neither the dialog nor the map attached to the engine. The filter callback stays in place until
// after it.
CdReplace::~CdReplace()
{
    m_timer.Stop();
    m_bClosing = true;
    m_search.SetOwner(nullptr, nullptr);
    m_search.ApplyResults(false, true, false);
    m_search.SetFilterCallback(nullptr);
    theReplaceMode = false;
    theReplaceSelectionOnly = false;
    // The pointer refers to an item this dialog does not own, so it must not be kept once the
    // dialog is gone.
    g_selectionBase = nullptr;
}

// The controls are children of the static box, not of the dialog. Their command events travel up
// the parent chain, which is why BindControls can bind them all on the dialog.
void CdReplace::AddFindBox(wxSizer* groups)
{
    // "Find"
    auto* findBox = new wxStaticBoxSizer(wxVERTICAL, this, "Find");
    wxWindow* fp = findBox->GetStaticBox();
    m_key = new CSearchEdit(fp, IDC_KEY);
    m_key->SetOwner(this);
    findBox->Add(m_key, 0, wxEXPAND | wxALL, 3);
    auto* findFontRow = new wxBoxSizer(wxHORIZONTAL);
    findFontRow->Add(new wxStaticText(fp, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_findFont = new wxChoice(fp, IDC_FIND_FONT);
    findFontRow->Add(m_findFont, 1);
    findBox->Add(findFontRow, 0, wxEXPAND | wxALL, 3);
    auto* findStyles = new wxBoxSizer(wxHORIZONTAL);
    static const char* const kFindLabels[4] = {"&Bold", "&Italic", "Stri&keout", "&Underline"};
    for (int i = 0; i < 4; ++i) {
        // Relies on the four find style ids being consecutive, starting at IDC_FIND_BOLD. The new
        // side takes its ids from a table instead.
        m_findStyle[i] = Check(fp, IDC_FIND_BOLD + i, kFindLabels[i]);
        findStyles->Add(m_findStyle[i], 0, wxRIGHT, 4);
    }
    m_findColor = Check(fp, IDC_FIND_COLOR, "C&olor");
    findStyles->Add(m_findColor);
    findBox->Add(findStyles, 0, wxALL, 3);
    // The hint also reserves the place of the palette: CreatePalettes uses its rectangle, and
    // UpdateControlStates shows either one or the other. Its fixed size therefore sets the
    // palette's size too.
    m_findHint = new wxStaticText(fp, IDC_FIND_HINT,
                                  "To find a specific, default, or any color, click \"Color\" and choose color to find.",
                                  wxDefaultPosition, wxSize(230, 34));
    m_findHint->Wrap(230);
    findBox->Add(m_findHint, 0, wxEXPAND | wxALL, 3);
    groups->Add(findBox, 1, wxEXPAND | wxALL, 4);
}

void CdReplace::AddReplaceByBox(wxSizer* groups)
{
    auto* newBox = new wxStaticBoxSizer(wxVERTICAL, this, "Replace by");
    wxWindow* np = newBox->GetStaticBox();
    m_replacement = new CSearchEdit(np, IDC_REPLACEMENT);
    m_replacement->SetOwner(this);
    newBox->Add(m_replacement, 0, wxEXPAND | wxALL, 3);
    m_replaceStyles = Check(np, IDC_REPLACE_STYLES, "Replace &Styles");
    newBox->Add(m_replaceStyles, 0, wxALL, 3);
    // wxRB_GROUP opens the group and the next two buttons join it, so exactly one of the three is
    // on. Their array index is the style mode.
    m_mode[0] = new wxRadioButton(np, IDC_MODE_SET, "Set &New Styles", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_mode[1] = new wxRadioButton(np, IDC_MODE_ADD, "A&dd To Existing Styles");
    m_mode[2] = new wxRadioButton(np, IDC_MODE_CLEAR, "C&lear Selected Styles");
    for (wxRadioButton* radio : m_mode) newBox->Add(radio, 0, wxLEFT, 12);
    auto* newFontRow = new wxBoxSizer(wxHORIZONTAL);
    newFontRow->Add(new wxStaticText(np, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_newFont = new wxChoice(np, IDC_NEW_FONT);
    newFontRow->Add(m_newFont, 1);
    newBox->Add(newFontRow, 0, wxEXPAND | wxALL, 3);
    auto* newStyles = new wxBoxSizer(wxHORIZONTAL);
    static const int kNewIds[4] = {IDC_NEW_BOLD, IDC_NEW_ITALIC, IDC_NEW_STRIKEOUT, IDC_NEW_UNDERLINE};
    static const char* const kNewLabels[4] = {"B&old", "Ital&ic", "Strikeou&t", "U&nderline"};
    for (int i = 0; i < 4; ++i) {
        m_newStyle[i] = Check(np, kNewIds[i], kNewLabels[i]);
        newStyles->Add(m_newStyle[i], 0, wxRIGHT, 4);
    }
    m_newColor = Check(np, IDC_NEW_COLOR, "Colo&r");
    newStyles->Add(m_newColor);
    newBox->Add(newStyles, 0, wxALL, 3);
    m_newHint = new wxStaticText(np, IDC_NEW_HINT,
                                 "To set a specific, default, or any color, click \"Color\" and choose color to set.",
                                 wxDefaultPosition, wxSize(230, 34));
    m_newHint->Wrap(230);
    newBox->Add(m_newHint, 0, wxEXPAND | wxALL, 3);
    groups->Add(newBox, 1, wxEXPAND | wxALL, 4);
}

// Options, matches and map.
void CdReplace::AddOptionsAndStatus(wxSizer* top)
{
    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, wxEmptyString);
    wxWindow* op = options->GetStaticBox();
    m_smart = Check(op, IDC_SMART, "&Smart Capitalize");
    m_case = Check(op, IDC_CASE, "Case Sensiti&ve");
    m_whole = Check(op, IDC_WHOLE, "&Whole Words Only");
    m_text = Check(op, IDC_TEXT, "&Text");
    m_caption = Check(op, IDC_CAPTION, "&Caption");
    for (wxCheckBox* box : {m_smart, m_case, m_whole, m_text, m_caption}) options->Add(box, 0, wxALL, 3);
    top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    auto* status = new wxBoxSizer(wxHORIZONTAL);
    m_matches = new wxStaticText(this, IDC_MATCHES, "", wxDefaultPosition, wxSize(200, -1));
    status->Add(m_matches, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_affected = new wxStaticText(this, IDC_AFFECTED, "   ");
    status->Add(m_affected, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(status, 0, wxEXPAND);
    // Holds a 24 pixel high slot for the search map, which can be created only when the number of
    // items is known; SetUpDialog then puts the map in its place.
    m_mapPlace = new wxWindow(this, IDC_MAP_PLACE, wxDefaultPosition, wxSize(-1, 24));
    m_mapPlace->Hide();
    top->Add(m_mapPlace, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
}

void CdReplace::AddButtonRow(wxSizer* top)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_start = new wxButton(this, IDC_START, "Sta&rt");
    m_replaceAll = new wxButton(this, IDC_REPLACE_ALL, "Replace &All");
    auto* cancel = new wxButton(this, IDC_CANCEL, "Cancel");
    auto* reset = new wxButton(this, IDC_DEFAULT, "Default");
    auto* help = new wxButton(this, IDC_HELP, "&Help");
    for (wxButton* b : {m_start, m_replaceAll, cancel, reset, help}) buttons->Add(b, 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT);
    m_start->SetDefault();
    SetAffirmativeId(IDC_START);
    SetEscapeId(IDC_CANCEL);
}

// Values: the find side from the Find key, the new side from the run-time state.
void CdReplace::LoadControlValues()
{
    const CSearchSettings& settings = SearchSettings();
    for (int i = 0; i < 4; ++i) {
        m_findStyle[i]->SetValue((g_findKey.m_nStyles & kStyleBits[i]) != 0);
        m_newStyle[i]->SetValue((s_newStyles & kStyleBits[i]) != 0);
    }
    // A negative color means that color is no criterion, so the box is ticked for 0 and above.
    m_findColor->SetValue(g_findKey.m_nColor >= 0);
    m_replaceStyles->SetValue(theReplaceStyles);
    // The value is used as an array index on the next step, so anything outside 0 to 2 becomes 0.
    if (s_styleMode < 0 || s_styleMode > 2)
        s_styleMode = 0;
    m_mode[s_styleMode]->SetValue(true);
    m_newColor->SetValue(theReplaceColor != -1);
    m_smart->SetValue(settings.smartCapitalize != 0);
    m_case->SetValue(settings.caseSensitive != 0);
    m_whole->SetValue(settings.wholeWordsOnly != 0);
    m_text->SetValue(settings.lookInText != 0);
    m_caption->SetValue(settings.lookInCaption != 0);
}

// Everything that changes what is searched leads to a handler that updates the engine and restarts
// the walk. The new side has its own handler because its values normally leave the hits as they
// are.
void CdReplace::BindControls()
{
    for (int id : {IDC_FIND_BOLD, IDC_FIND_ITALIC, IDC_FIND_STRIKEOUT, IDC_FIND_UNDERLINE, IDC_FIND_COLOR})
        Bind(wxEVT_CHECKBOX, &CdReplace::OnFindStyles, this, id);
    Bind(wxEVT_CHOICE, &CdReplace::OnFindStyles, this, IDC_FIND_FONT);
    Bind(wxEVT_BUTTON, &CdReplace::OnFindStyles, this, IDC_FIND_PALETTE);
    for (int id : {IDC_REPLACE_STYLES, IDC_NEW_BOLD, IDC_NEW_ITALIC, IDC_NEW_STRIKEOUT, IDC_NEW_UNDERLINE,
                   IDC_NEW_COLOR})
        Bind(wxEVT_CHECKBOX, &CdReplace::OnNewStyles, this, id);
    for (int id : {IDC_MODE_SET, IDC_MODE_ADD, IDC_MODE_CLEAR})
        Bind(wxEVT_RADIOBUTTON, &CdReplace::OnNewStyles, this, id);
    Bind(wxEVT_CHOICE, &CdReplace::OnNewStyles, this, IDC_NEW_FONT);
    Bind(wxEVT_BUTTON, &CdReplace::OnNewStyles, this, IDC_NEW_PALETTE);
    for (int id : {IDC_TEXT, IDC_CAPTION, IDC_WHOLE, IDC_CASE, IDC_SMART})
        Bind(wxEVT_CHECKBOX, &CdReplace::OnLookIn, this, id);
    Bind(wxEVT_BUTTON, &CdReplace::OnCopy, this, IDC_COPY);
    Bind(wxEVT_BUTTON, &CdReplace::OnDefault, this, IDC_DEFAULT);
    Bind(wxEVT_BUTTON, &CdReplace::OnStart, this, IDC_START);
    Bind(wxEVT_BUTTON, &CdReplace::OnStart, this, IDC_REPLACE_ALL);
    Bind(wxEVT_BUTTON, &CdReplace::OnCancelButton, this, IDC_CANCEL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // Topic 101 is set just for the call that shows it; afterwards the dialog's own topic 234
        // is current again.
        SetHelpTopic(101);
        ShowHelpTopic();
        SetHelpTopic(234);
    }, IDC_HELP);
    // The key edits report text changes too (typing, paste, the list).
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Skipping lets the text event go on to other handlers; this one only listens.
        event.Skip();
        // The raw text is read from the control because the event would carry the displayed,
        // escape-coded form. A report that repeats the current key does no harm, as OnKeyText
        // drops it.
        if (event.GetId() == IDC_KEY) OnKeyText(IDC_KEY, m_key->GetRawText());
        else if (event.GetId() == IDC_REPLACEMENT) OnKeyText(IDC_REPLACEMENT, m_replacement->GetRawText());
    });
}

void CdReplace::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);

    AddFindBox(groups);
    // Created between the two groups because the Tab key follows the order of creation, which then
    // matches the layout from left to right.
    auto* copy = new wxButton(this, IDC_COPY, "Copy->");
    groups->Add(copy, 0, wxALIGN_CENTER_VERTICAL);

    AddReplaceByBox(groups);
    top->Add(groups, 0, wxEXPAND);

    top->Add(new wxStaticText(this, wxID_ANY, "Use \\r and \\t for newlines and tabs, respectively.",
                              wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             0, wxEXPAND | wxALL, 2);

    AddOptionsAndStatus(top);
    AddButtonRow(top);
    SetSizerAndFit(top);
    // Widens the minimum to 342 dialog units but keeps the fitted height. If those units make 600
    // pixels and the fitted dialog is 560 by 400, the minimum becomes 600 by 400; if the fitted
    // width is already 640, the fitted size is used as it is.
    SetMinSize(ConvertDialogToPixels(wxSize(342, 245)).GetWidth() > GetSize().GetWidth()
                   ? wxSize(ConvertDialogToPixels(wxSize(342, 245)).GetWidth(), GetSize().GetHeight())
                   : GetSize());
    Fit();

    LoadControlValues();
    BindControls();
}

void CdReplace::PrepareDialog() { SetUpDialog(); }

void CdReplace::PlaceByDefault()
{
    CentreOnParent();
}

// Fills the controls from the saved state, configures the engine and starts the first count. The
// order matters: the initial key is read before a caption edit is ended, the palettes exist before
// the style criteria are read, and the map exists before it is handed to the engine.
void CdReplace::SetUpDialog()
{
    SetHelpTopic(234);
    const CSearchSettings& settings = SearchSettings();
    FillFormatterCombo(*m_key, settings.from, '\x01');
    FillFormatterCombo(*m_replacement, settings.to, '\x01');
    // The first history entry is the proposed replacement. With an empty history m_strReplacement
    // keeps the value it had.
    if (m_replacement->GetCount() > 0)
        m_strReplacement = m_replacement->GetRawString(0);
    m_replacement->SetRawText(m_strReplacement);

    // The initial key: the part of a caption being edited, or the note's selection.
    std::string initial = g_findKey.GetKey();
    CElementData* active = CElementData::CurrentElement;
    CDocData* note = active ? dynamic_cast<CDocData*>(active) : nullptr;
    if (CSelectorBox* box = GetMainSelectorBox()) {
        if (XEdit* edit = box->Selector().GetEdit(); edit && edit->IsShown()) {
            long from = 0, to = 0;
            edit->GetSelection(&from, &to);
            // An empty selection in the caption edit leaves the key from the Find settings in
            // place. The range must be read before EndEdit below closes the edit.
            if (to > from)
                initial = WxToCodePage(edit->GetRange(from, to));
            box->Selector().EndEdit();
        } else if (note && GetDocumentInEditMode() == note) {
            if (note->HasSelection()) {
                std::string selected = note->GetTextRef().substr(
                    static_cast<size_t>(note->GetSelectionStart()),
                    static_cast<size_t>(note->GetSelectionEnd() - note->GetSelectionStart()));
                // Commands go before the cut to 80 bytes, so the limit applies to searchable text
                // and cannot split a command. A 100 byte selection with 30 bytes of commands gives
                // a 70 byte key, uncut.
                RemoveAllCommands(selected);
                if (selected.size() > 80)
                    selected.resize(80);
                initial = selected;
            }
            // While a note is being edited only texts are searched. Caption is disabled as well as
            // unticked, and LookInWord, UpdateStart, ReadRequest and Store check that state.
            m_text->SetValue(true);
            m_caption->SetValue(false);
            m_caption->Disable();
        }
    }
    // The count starts where the note's walk will: at the caret only while the note is edited.
    if (note && GetDocumentInEditMode() == note && !note->HasSelection())
        m_nTextStart = std::max(note->GetCaret(), 0);

    FillFonts(m_findFont, g_findKey.m_strFontName);
    FillFonts(m_newFont, theReplaceFaceName);
    // Must come before ApplyStyleCriteria, which takes the color from the palette's selection and
    // would report no color without a palette.
    CreatePalettes();

    if (active)
        active->CommitPendingEdit();
    CElementData* base = nullptr;
    // With several items selected the walk starts at the parent of the current item, or at the
    // root file if there is none, and SelectedOnly then drops hits outside the selection.
    if (m_bSelection) {
        base = active ? active->GetParent() : nullptr;
        if (!base)
            base = CElementModel::GetRootFile();
    } else {
        base = GetReplaceTarget();
    }
    g_selectionBase = base;

    m_search.SetBase(base);
    m_search.SetCaseSensitive(m_case->GetValue());
    m_search.SetWholeWords(m_whole->GetValue());
    m_search.SetCountAll(true);
    // With a selection the base only groups the selected items, and CountItemsBelow does not count
    // it either; the two must agree.
    m_search.SetBaseFirst(!m_bSelection);
    m_search.SetRespectBarriers(false);
    m_search.SetLookIn(LookInWord());
    m_search.SetFilterCallback(&SelectedOnly);
    ApplyStyleCriteria();
    m_search.SetPollKeys(true);

    UpdateControlStates();
    // Has to use the same base, selection and filter state as the walk, because the map is created
    // for this number of items.
    const int total = CountItemsBelow(base, m_bSelection, ElementsHost().application.Get().IsFilterModeOn());
    m_affected->SetLabel("   ");
    m_key->SetFocus();
    m_map = new CSearchMap;
    m_map->Create(m_mapPlace, this, &m_search, total);
    // The hidden placeholder has no place of its own in the layout: the map takes its slot.
    if (wxSizer* sizer = m_mapPlace->GetContainingSizer()) {
        m_map->SetMinSize(wxSize(-1, m_mapPlace->GetSize().y));
        sizer->Replace(m_mapPlace, m_map);
        Layout();
        Refresh();
    }
    // The dialog and the map are attached in one call, so this has to wait until the map has been
    // created.
    m_search.SetOwner(this, m_map);

    m_key->SetRawText(initial);
    m_key->SelectAll();
    // Kept equal to the edit's content, so that a text event carrying this same string is ignored
    // by OnKeyText.
    m_strKey = initial;
    m_search.SetSearchString(initial);
    m_search.SetTextStartOffset(m_nTextStart);
    if (ElementsHost().application.Get().IsFilterModeOn()) {
        m_search.ClearMarks();
        m_search.SetSearchString(initial);
        m_search.SetCombine(1);
    }
    // StartWalk, OnTimer, OnKeyText and ShowResult return at once while this flag is set, so it
    // has to be cleared before the first walk.
    m_bClosing = false;
    UpdateStart();
    StartWalk();
}

// Places each palette exactly over its hint, with the hint's parent as its own so that the
// rectangle's coordinates apply. The dialog becomes the owner of both.
void CdReplace::CreatePalettes()
{
    auto make = [this](wxStaticText* hint, int id, bool visible, int selection) {
        wxWindow* parent = hint->GetParent();
        const wxRect r = hint->GetRect();
        auto* palette = new CColorPalette;
        palette->m_bShowAny = true;
        palette->Create(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetBottom(), parent, id, visible);
        palette->SetOwner(this);
        palette->SetSelection(selection);
        return palette;
    };
    const int findColor = SearchSettings().color;
    m_findPalette = make(m_findHint, IDC_FIND_PALETTE, m_findColor->GetValue(),
                         m_findColor->GetValue() && findColor >= 0 ? findColor : kPaletteAnyCell);
    // Starts hidden whatever the box says; UpdateControlStates shows it when the new color is
    // ticked.
    m_newPalette = make(m_newHint, IDC_NEW_PALETTE, false,
                        m_newColor->GetValue() && theReplaceColor >= 0 ? theReplaceColor : kPaletteAnyCell);
}

// Combines the two places to search into one word. A disabled Caption box does not count, even if
// ticked; with neither place the word is 0, and UpdateStart keeps the start buttons disabled.
uint16_t CdReplace::LookInWord() const
{
    uint16_t bits = 0;
    if (m_caption->GetValue() && m_caption->IsEnabled()) bits |= CSearchQuery::SF_CAPTIONS;
    if (m_text->GetValue()) bits |= CSearchQuery::SF_TEXTS;
    return bits;
}

// Returns an empty name both for "None" at index 0 and for no selection, which wxWidgets reports
// as -1.
std::string CdReplace::FontOf(wxChoice* choice) const
{
    const int at = choice->GetSelection();
    return at <= 0 ? std::string() : WxToCodePage(choice->GetString(static_cast<unsigned>(at)));
}

// Bold and Underline ticked give FRF_STYLE_BOLD | FRF_STYLE_UNDERLINE. Color is -1 when its box is
// off or the palette does not exist yet. The caller restarts the walk.
void CdReplace::ApplyStyleCriteria()
{
    uint32_t styles = 0;
    for (int i = 0; i < 4; ++i)
        if (m_findStyle[i]->GetValue()) styles |= kStyleBits[i];
    const int color = m_findColor->GetValue() && m_findPalette ? m_findPalette->GetSelection() : -1;
    m_search.SetStyleCriteria(styles, FontOf(m_findFont), color);
}

// An empty key is acceptable as long as a style, a font or a color narrows the search, so
// formatting can be searched for without any text.
bool CdReplace::HasFindCriterion() const
{
    if (!m_strKey.empty() || m_findColor->GetValue() || m_findFont->GetSelection() > 0)
        return true;
    for (wxCheckBox* box : m_findStyle)
        if (box->GetValue()) return true;
    return false;
}

void CdReplace::UpdateStart()
{
    const bool on = (m_text->GetValue() || (m_caption->GetValue() && m_caption->IsEnabled())) && HasFindCriterion();
    m_start->Enable(on);
    m_replaceAll->Enable(on);
}

// Derives every enabled and visible state from the current values, so handlers call it after
// changing a control. It ends with UpdateStart, so they need not call that as well.
void CdReplace::UpdateControlStates()
{
    // A font is a criterion for texts only, so the choice is open just while Text is ticked; the
    // new font also needs Replace Styles.
    m_findFont->Enable(m_text->GetValue());
    const bool findColor = m_findColor->GetValue();
    m_findHint->Show(!findColor || !m_findPalette);
    if (m_findPalette) m_findPalette->Show(findColor);
    const bool styles = m_replaceStyles->GetValue();
    for (wxRadioButton* radio : m_mode) radio->Enable(styles);
    for (wxCheckBox* box : m_newStyle) box->Enable(styles);
    m_newColor->Enable(styles);
    m_newFont->Enable(styles && m_text->GetValue());
    const bool newColor = m_newColor->GetValue();
    m_newHint->Show(!newColor || !m_newPalette);
    if (m_newPalette) m_newPalette->Show(newColor);
    UpdateStart();
}

// Runs one step of the walk and, if that did not finish it, arms a one-shot 10 ms timer whose
// handler comes back here. The dialog thus handles input between steps. A timer already pending is
// left alone, so quick changes do not pile up ticks.
void CdReplace::StartWalk()
{
    if (m_bClosing)
        return;
    m_search.Start(false, true);
    if (m_search.IsRunning() && !m_timer.IsRunning())
        m_timer.StartOnce(10);
}

void CdReplace::OnTimer(wxTimerEvent&)
{
    // A timer event already queued can still arrive after the dialog has begun to close.
    if (m_bClosing)
        return;
    if (m_search.IsRunning())
        StartWalk();
}

void CdReplace::OnKeyText(int controlId, const std::string& text)
{
    if (m_bClosing)
        return;
    if (controlId == IDC_KEY) {
        // The same change can be reported more than once; without this test each report would
        // restart the walk.
        if (text == m_strKey)
            return;
        m_strKey = text;
        m_search.SetSearchString(text);
        UpdateStart();
        StartWalk();
    } else if (controlId == IDC_REPLACEMENT) {
        m_strReplacement = text;
        // The replacement does not affect which items match, so no new walk is needed.
        UpdateStart();
    }
}

void CdReplace::ShowResult(int occurrences, int hits)
{
    if (m_bClosing)
        return;
    m_bReported = true;
    // These two negative values are progress codes, not counts. They return before the counts are
    // stored, so m_nOccurrences and m_nHits keep the last real numbers.
    if (hits == -1 || hits == -2) {
        m_matches->SetLabel(hits == -1 ? "Preparing..." : "Searching...");
        m_affected->SetLabel("   ");
        return;
    }
    // With 5 occurrences in 3 items the labels read "5 hit(s) in 3 item(s)" and "( 3 Item(s)
    // affected )". Without a criterion the same report shows 0 hits in 3 items and 0 affected.
    const std::string count = HasFindCriterion() ? std::to_string(occurrences) : "0";
    m_matches->SetLabel(CodePageToWx(count + " hit(s) in " + std::to_string(hits) + " item(s)"));
    // The items a Start would change: those that hold a hit.
    const int affected = HasFindCriterion() ? hits : 0;
    m_affected->SetLabel(CodePageToWx("( " + std::to_string(affected) + " Item(s) affected )"));
    // The new label may be wider than the old one, so the row is laid out again to keep it from
    // being clipped.
    if (wxSizer* sizer = m_affected->GetContainingSizer())
        sizer->Layout();
    m_nOccurrences = occurrences;
    m_nHits = hits;
}

void CdReplace::OnLookIn(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_TEXT:
    case IDC_CAPTION:
        // A font and Caption exclude each other: with Caption on, both fonts go back to "None",
        // and the criteria are sent again because the find font is one of them. OnFindStyles and
        // OnNewStyles handle the opposite direction.
        if (m_caption->GetValue()) {
            m_findFont->SetSelection(0);
            m_newFont->SetSelection(0);
            ApplyStyleCriteria();
        }
        UpdateControlStates();
        m_search.SetLookIn(LookInWord());
        break;
    case IDC_WHOLE: m_search.SetWholeWords(m_whole->GetValue()); break;
    case IDC_CASE: m_search.SetCaseSensitive(m_case->GetValue()); break;
    default: return; // Smart Capitalize is read when the dialog closes
    }
    StartWalk();
}

void CdReplace::OnFindStyles(wxCommandEvent& event)
{
    LogUserAction("Replace dialog - edit styles");
    if (event.GetId() == IDC_FIND_FONT && m_findFont->GetSelection() > 0 && m_caption->GetValue()) {
        // Setting a check box from code sends no event, so OnLookIn does not run and the engine
        // has to be told here.
        m_caption->SetValue(false);
        m_search.SetLookIn(LookInWord());
    }
    ApplyStyleCriteria();
    UpdateControlStates();
    StartWalk();
}

void CdReplace::OnNewStyles(wxCommandEvent& event)
{
    LogUserAction("Replace dialog - change styles");
    // Choosing a new font unticks Caption, which narrows the search. This is the one change on the
    // new side that needs a new walk.
    if (event.GetId() == IDC_NEW_FONT && m_newFont->GetSelection() > 0 && m_caption->GetValue()) {
        m_caption->SetValue(false);
        m_search.SetLookIn(LookInWord());
        StartWalk();
    }
    UpdateControlStates();
}

void CdReplace::OnCopy(wxCommandEvent&)
{
    LogUserAction("Replace dialog - copy styles");
    m_strReplacement = m_strKey;
    m_replacement->SetRawText(m_strKey);
    // Both choices are filled by FillFonts, so equal indexes mean equal faces. The upper limit
    // covers a shorter list on the new side.
    m_newFont->SetSelection(std::min<int>(m_findFont->GetSelection(), static_cast<int>(m_newFont->GetCount()) - 1));
    for (int i = 0; i < 4; ++i) m_newStyle[i]->SetValue(m_findStyle[i]->GetValue());
    m_newColor->SetValue(m_findColor->GetValue());
    if (m_newPalette && m_findPalette) m_newPalette->SetSelection(m_findPalette->GetSelection());
    UpdateControlStates();
}

// Resets the criteria and the new styles but leaves both texts, Smart Capitalize, Replace Styles
// and the style mode as they are. Check boxes changed from code send no events, so the engine's
// options are set one by one before the walk restarts.
void CdReplace::OnDefault(wxCommandEvent&)
{
    m_case->SetValue(false);
    m_whole->SetValue(false);
    for (wxCheckBox* box : m_findStyle) box->SetValue(false);
    m_findFont->SetSelection(0);
    m_findColor->SetValue(false);
    m_caption->SetValue(true);
    m_text->SetValue(true);
    for (wxCheckBox* box : m_newStyle) box->SetValue(false);
    m_newFont->SetSelection(0);
    m_newColor->SetValue(false);
    m_search.SetCaseSensitive(false);
    m_search.SetWholeWords(false);
    m_search.SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
    ApplyStyleCriteria();
    UpdateControlStates();
    StartWalk();
}

// Takes a snapshot for the caller, which reads it after the dialog has ended. The new font and
// color are not part of it; Store passes them on through theReplaceFaceName and theReplaceColor.
void CdReplace::ReadRequest()
{
    // Starts from a fresh request because the style bits below are only ever added to it.
    m_request = CReplaceRequest();
    m_request.key = m_strKey;
    m_request.replacement = m_strReplacement;
    m_request.text = m_text->GetValue();
    m_request.caption = m_caption->GetValue() && m_caption->IsEnabled();
    m_request.wholeWords = m_whole->GetValue();
    m_request.smartCapitalize = m_smart->GetValue();
    m_request.caseSensitive = m_case->GetValue();
    m_request.replaceStyles = m_replaceStyles->GetValue();
    m_request.styleMode = m_mode[1]->GetValue() ? 1 : m_mode[2]->GetValue() ? 2 : 0;
    for (int i = 0; i < 4; ++i)
        if (m_newStyle[i]->GetValue()) m_request.newStyles |= kStyleBits[i];
}

void CdReplace::Store()
{
    // Set first because adding to the histories changes the combo boxes, and a text event from
    // them must not start another walk.
    m_bClosing = true;
    ReadRequest();
    CSearchSettings& settings = SearchSettings();
    settings.caseSensitive = m_request.caseSensitive;
    settings.wholeWordsOnly = m_request.wholeWords;
    settings.smartCapitalize = m_request.smartCapitalize;
    settings.lookInText = m_request.text;
    // A disabled Caption box was unticked because a note is being edited, not by the user, so the
    // saved choice is kept.
    if (m_caption->IsEnabled()) settings.lookInCaption = m_caption->GetValue();
    uint32_t styles = 0;
    for (int i = 0; i < 4; ++i)
        if (m_findStyle[i]->GetValue()) styles |= kStyleBits[i];
    settings.styles = styles;
    settings.fontName = FontOf(m_findFont);
    // Same rule as in ApplyStyleCriteria, so the saved color is the one that was searched for.
    settings.color = m_findColor->GetValue() && m_findPalette ? m_findPalette->GetSelection() : -1;
    // The Find key gets the same values as the settings; LoadControlValues fills the find side
    // from it the next time.
    g_findKey.m_bCaseSensitive = m_request.caseSensitive;
    g_findKey.m_bWholeWords = m_request.wholeWords;
    g_findKey.m_nStyles = settings.styles;
    g_findKey.m_strFontName = settings.fontName;
    g_findKey.m_nColor = settings.color;
    g_findKey.SetKey(m_strKey);
    theReplaceStyles = m_request.replaceStyles;
    theReplaceFaceName = FontOf(m_newFont);
    theReplaceColor = m_newColor->GetValue() && m_newPalette ? m_newPalette->GetSelection() : -1;
    s_styleMode = m_request.styleMode;
    s_newStyles = m_request.newStyles;
    AddToHistory(*m_key, m_strKey, settings.from, 20);
    AddToHistory(*m_replacement, m_strReplacement, settings.to, 20);
}

// Serves both Start and Replace All; the code given to EndModal tells the caller which one it was.
void CdReplace::OnStart(wxCommandEvent& event)
{
    // The walk finishes first, so that the counts are the final ones.
    m_timer.Stop();
    if (m_search.IsRunning())
        m_search.Start(true, false);
    // With nothing reported or nothing found the dialog ends as if cancelled, and Store is
    // skipped, so neither settings nor histories change.
    if (!m_bReported || (m_nOccurrences == 0 && m_nHits == 0)) {
        m_bClosing = true;
        EndModal(IDC_CANCEL);
        return;
    }
    Store();
    EndModal(event.GetId() == IDC_REPLACE_ALL ? IDC_REPLACE_ALL : IDC_START);
}

// Leaves without Store, so the settings, the Find key and the histories stay as they were.
void CdReplace::OnCancelButton(wxCommandEvent&)
{
    m_bClosing = true;
    m_timer.Stop();
    EndModal(IDC_CANCEL);
}

// ---- CdAlter ------------------------------------------------------------------------------------

CdAlter::CdAlter(const std::string& found, const std::string& replacement, const RECT& avoid, wxWindow* parent,
                 int32_t selStart, int32_t selEnd)
    : wxDialog(parent, IDD, "Replace"), m_strFound(found), m_strReplacement(replacement), m_avoid(avoid),
      m_selStart(selStart), m_selEnd(selEnd)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxFlexGridSizer(2, 4, 4);
    fields->AddGrowableCol(1);
    m_found = new CFormatterEdit(this, IDC_FOUND, wxTE_READONLY);
    m_to = new CFormatterEdit(this, IDC_TO);
    // Fills the label cell of the first row, so the found text lines up above the replacement in
    // the second column.
    fields->AddSpacer(0);
    fields->Add(m_found, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "&To:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_to, 1, wxEXPAND);
    top->Add(fields, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxGridSizer(3, 2, 2);
    auto* replace = new wxButton(this, IDC_REPLACE, "&Replace");
    buttons->Add(replace);
    buttons->Add(new wxButton(this, IDC_SKIP, "&Skip"));
    buttons->Add(new wxButton(this, IDC_ALL, "Replace &All"));
    buttons->Add(new wxButton(this, IDC_CLOSE, "Close"));
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    top->Add(buttons, 0, wxALL, 6);
    replace->SetDefault();
    SetAffirmativeId(IDC_REPLACE);
    SetEscapeId(IDC_CLOSE);
    const wxSize minimum = ConvertDialogToPixels(wxSize(220, 50));
    // Half of 220 dialog units: if those make 400 pixels, the found field gets at least 200. The
    // column grows, so the other field follows its width.
    m_found->SetMinSize(wxSize(minimum.GetWidth() / 2, -1));
    SetSizerAndFit(top);
    for (int id : {int(IDC_REPLACE), int(IDC_SKIP), int(IDC_ALL), int(IDC_CLOSE)})
        Bind(wxEVT_BUTTON, &CdAlter::OnButton, this, id);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(113);
        ShowHelpTopic();
        SetHelpTopic(234);
    }, wxID_HELP);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        // The title bar's close box does not pass through OnButton, so the position is saved here
        // as well.
        theAlterTopLeft = POINT{GetPosition().x, GetPosition().y};
        EndModal(IDC_CLOSE);
    });
}

// Works out where the dialog goes so that it does not cover the hit, starting from the place where
// it was last closed.
wxPoint CdAlter::PlannedPosition()
{
    const wxSize size = GetSize();
    const RECT dialog{theAlterTopLeft.x, theAlterTopLeft.y, theAlterTopLeft.x + size.x, theAlterTopLeft.y + size.y};
    const bool avoidGiven = m_avoid.right > m_avoid.left || m_avoid.bottom > m_avoid.top;
    // The display is the one holding the centre of the hit, otherwise the one holding the
    // remembered corner. For a hit of {100, 200, 300, 220} the point tested is (200, 210).
    const wxPoint probe = avoidGiven ? wxPoint((m_avoid.left + m_avoid.right) / 2, (m_avoid.top + m_avoid.bottom) / 2)
                                     : wxPoint(dialog.left, dialog.top);
    int index = wxDisplay::GetFromPoint(probe);
    // The point can lie outside all displays, for instance after a monitor was removed; the first
    // display is used then.
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetGeometry();
    // GetRight and GetBottom name the last pixel inside, while a RECT ends one past it: a display
    // 1920 wide starting at 0 has GetRight 1919 and needs 1920.
    const RECT display{area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1};
    const POINT at = PlaceClearOf(dialog, m_avoid, display);
    return wxPoint(at.x, at.y);
}

int CdAlter::DoModal()
{
    SetHelpTopic(234);
    m_found->SetRawText(m_strFound);
    m_to->SetRawText(m_strReplacement);
    // Placed before it shows: the move never activates it.
    Move(PlannedPosition());
    // A negative end, which the caption question passes, selects the whole found text; otherwise
    // the two values mark the hit within it.
    if (m_selEnd < 0)
        m_found->SelectAll();
    else
        m_found->SetSelection(m_selStart, m_selEnd);
    m_found->ShowPosition(std::max(m_selStart, 0));
    m_to->SetFocus();
    return ShowModal();
}

void CdAlter::OnButton(wxCommandEvent& event)
{
    theAlterTopLeft = POINT{GetPosition().x, GetPosition().y};
    // An edited replacement is taken over for Skip as well as for the replacing buttons; Close
    // alone drops it.
    if (event.GetId() != IDC_CLOSE)
        m_strReplacement = m_to->GetRawText();
    EndModal(event.GetId());
}

// ---- the command and its hosts -----------------------------------------------------------------

namespace {

// Parent for the question dialog when no window is active; the destroy handler in
// InstallReplaceCommand clears it.
wxWindow* g_frame = nullptr;

wxWindow* DialogParent()
{
    wxWindow* active = wxGetActiveWindow();
    return active ? wxGetTopLevelParent(active) : g_frame;
}

// Owns the dialog and deletes it at its own end, so references from GetRequest and GetEngine are
// valid only as long as the adapter. The replace globals, too, stay set until then.
class CReplaceDialogAdapter : public IReplaceDialog
{
public:
    explicit CReplaceDialogAdapter(wxWindow* parent) : m_dialog(new CdReplace(parent)) {}
    ~CReplaceDialogAdapter() override { delete m_dialog; }
    int DoModal() override { return m_dialog->DoModal(); }
    const CReplaceRequest& GetRequest() const override { return m_dialog->GetRequest(); }
    CSearch& GetEngine() override { return m_dialog->GetEngine(); }
    int GetOccurrences() const override { return m_dialog->GetOccurrences(); }

private:
    CdReplace* m_dialog;
};

// Searches depth first, starting with the window itself, and returns the first note view or null.
CDocView* FindDocView(wxWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* view = dynamic_cast<CDocView*>(window))
        return view;
    for (wxWindow* child : window->GetChildren())
        if (CDocView* view = FindDocView(child))
            return view;
    return nullptr;
}

// The screen rectangle of the note's [start, end) in its view, empty without one.
RECT NoteRangeOnScreen(CDocData* note, int32_t start, int32_t end)
{
    CDocView* view = FindDocView(note ? static_cast<wxWindow*>(note->GetView()) : nullptr);
    if (!view || !view->IsShownOnScreen())
        return RECT{0, 0, 0, 0};
    // The lines are looked up only after the layout has reached the end of the range.
    view->LayOutTo(end);
    const int line = view->LineFromPosition(start);
    const int endLine = view->LineFromPosition(end);
    int width = 0, height = 0;
    view->GetCaretMetrics(endLine, &width, &height);
    const wxPoint from = view->ClientToScreen(
        wxPoint(CDocLayout::SideMargin() + view->PositionToX(line, start), view->m_rulerHeight + view->LineTop(line)));
    const wxPoint to = view->ClientToScreen(wxPoint(CDocLayout::SideMargin() + view->PositionToX(endLine, end),
                                                    view->m_rulerHeight + view->LineTop(endLine) + std::max(height, 2)));
    // Only the two end points decide the width, so a range over several lines may have its end
    // left of its start, hence min and max. Points (300, 100) and (120, 140) give {120, 100, 301,
    // 140}; the extra 1 keeps the width above 0 when both x are equal.
    return RECT{std::min(from.x, to.x), from.y, std::max(from.x, to.x) + 1, to.y};
}

// One object answers for captions and for notes. Both questions end in Run; they differ in how the
// rectangle to avoid is found.
class CWxReplaceConfirmations : public ICaptionReplaceHost, public IReplaceHost
{
public:
    void ShowItem(CElementData* item) override
    {
        // The item may already be current, and then it is just redrawn.
        if (item != CElementData::CurrentElement)
            item->MakeCurrent(false, false, 0);
        ElementsHost().views.Get().RefreshActiveView();
        ElementsHost().selector.Get().RedrawSelector();
    }
    // Opens the caption's edit to show the hit, asks, and closes the edit again. If the item is
    // not current there is nothing to show, the rectangle stays empty and the question is asked
    // all the same.
    int ConfirmCaptionReplace(CElementData* item, const std::string& found, std::string& replacement,
                              int32_t hitStart, int32_t hitLength) override
    {
        RECT avoid{0, 0, 0, 0};
        CSelectorBox* box = GetMainSelectorBox();
        // The modal dialog below handles events, during which the selector could be destroyed. The
        // weak reference becomes null in that case, so it is tested again before EndEdit.
        wxWeakRef<CSelector> selector(box ? &box->Selector() : nullptr);
        if (selector && CElementData::CurrentElement == item) {
            selector->BeginEdit();
            if (XEdit* edit = selector->GetEdit()) {
                edit->SetSelection(hitStart, hitStart + hitLength);
                edit->ShowPosition(hitStart);
                const wxPoint a = edit->PositionToCoords(hitStart);
                // An empty hit is measured as one character, so that there is still something to
                // keep clear of.
                const wxPoint b = edit->PositionToCoords(hitStart + std::max(hitLength, 1));
                // wxWidgets returns wxDefaultPosition for a position it cannot give coordinates
                // for; the whole edit is kept clear then.
                if (a != wxDefaultPosition && b != wxDefaultPosition) {
                    const wxPoint sa = edit->ClientToScreen(a);
                    const wxPoint sb = edit->ClientToScreen(b);
                    const int bottom = sa.y == sb.y ? sa.y + 5 : sb.y;
                    // The height is at least one line of text. With (400, 300) and (450, 300) on
                    // screen and a character height of 16, bottom is 305 but 316 wins, giving
                    // {400, 300, 451, 316}.
                    avoid = RECT{std::min(sa.x, sb.x), sa.y, std::max(sa.x, sb.x) + 1,
                                 std::max(bottom, sa.y + edit->GetCharHeight())};
                } else {
                    const wxRect r = edit->GetScreenRect();
                    avoid = RECT{r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1};
                }
            }
        }
        const int answer = Run(found, replacement, avoid, 0, -1);
        if (selector)
            selector->EndEdit();
        return answer;
    }
    void ShowNote(CDocData* note) override { ShowItem(note); }
    int ConfirmReplace(CDocData* note, const std::string& found, std::string& replacement, int32_t rangeStart,
                       int32_t rangeEnd) override
    {
        // Without a selection in the note there is no place to avoid, and the empty rectangle lets
        // the dialog use its remembered position.
        const RECT avoid = note->HasSelection()
                               ? NoteRangeOnScreen(note, note->GetSelectionStart(), note->GetSelectionEnd())
                               : RECT{0, 0, 0, 0};
        // The range marks the hit inside the found text shown in the dialog, not a position in the
        // note.
        return Run(found, replacement, avoid, rangeStart, rangeEnd);
    }

private:
    // The replacement goes in as the proposal and comes back as edited, so the caller's string
    // changes on every answer but Close.
    static int Run(const std::string& found, std::string& replacement, const RECT& avoid, int32_t start, int32_t end)
    {
        CdAlter dialog(found, replacement, avoid, DialogParent(), start, end);
        const int answer = dialog.DoModal();
        if (answer != CdAlter::IDC_CLOSE)
            replacement = dialog.GetReplacement();
        // Any code other than the three listed ends up as Close, so an unexpected result stops the
        // replacement.
        return answer == CdAlter::IDC_REPLACE ? REPLACE_ANSWER_REPLACE
               : answer == CdAlter::IDC_SKIP  ? REPLACE_ANSWER_SKIP
               : answer == CdAlter::IDC_ALL   ? REPLACE_ANSWER_ALL
                                              : REPLACE_ANSWER_CLOSE;
    }
};

class CWxReplaceCommandHost : public IReplaceCommandHost
{
public:
    explicit CWxReplaceCommandHost(CMainFrame& frame) : m_frame(frame) {}
    std::unique_ptr<IReplaceDialog> MakeReplaceDialog() override
    {
        return std::make_unique<CReplaceDialogAdapter>(&m_frame);
    }
    bool IsFocusInWorkspace() override
    {
        wxWindow* workspace = m_frame.GetWorkspace();
        // Climbs from the focused window to the top; with no focus at all the loop does not run
        // and the answer is false.
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == workspace) return true;
        return false;
    }
    void RedrawActiveView() override { ElementsHost().views.Get().RefreshActiveView(); }
    std::vector<CElementData*> GetSelectedItems() override
    {
        std::vector<CElementData*> items;
        CSelectorBox* box = GetMainSelectorBox();
        // An empty list means that there is no multiple selection, not that one item is selected.
        if (!box || !box->Selector().MultiSelection().HasMultiSelection())
            return items;
        for (const CMultieSelection::CSingleSelection& entry : box->Selector().MultiSelection().Entries())
            if (CElementData* item = entry.element.Get())
                items.push_back(item);
        return items;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void InstallReplaceCommand(CMainFrame& frame)
{
    // Static because the hosts keep a pointer to it after this function returns.
    static CWxReplaceConfirmations confirmations;
    static std::unique_ptr<CWxReplaceCommandHost> command;
    g_frame = &frame;
    ReplaceHost().caption.Install(&confirmations);
    DocumentHost().replace.Install(&confirmations);
    InstallForFrame(frame, ReplaceCommandHost().command, command, std::make_unique<CWxReplaceCommandHost>(frame));
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows also travel up to the frame, so the sender is compared
        // first. The second test keeps a newer frame's pointer when an older frame goes away.
        if (event.GetEventObject() == &frame && g_frame == &frame)
            g_frame = nullptr;
    });
    frame.SetCommandHandler(ID_EDIT_REPLACE, &OnEditReplace,
                            [](wxUpdateUIEvent& event) { event.Enable(OnUpdateEditReplace()); });
}
