/*
 * Runs a search that follows every edit: a handler passes the changed criterion to the CSearch
 * engine, and the walk then goes on in stretches driven by a one-shot timer. The constructor
 * builds the controls; OnInitDialog fills them, counts the items and clears m_bLocked, the flag
 * that holds back key reports and restarts while controls are being set. Settings shared beyond
 * the dialog, the controls and the engine hold the same criteria, so a change has to reach all
 * three. Closing sets m_bClosing and stops the timer before results are applied and marked files
 * released.
 */
#include "search/ui/SearchDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontenum.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textentry.h>

#include <algorithm>
#include <thread>

#include "datafiles/AutoClose.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "document/DocData.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "foundation/ui/ColorPalette.h"
#include "foundation/ui/TipBoxDlg.h"
#include "platform/ui/WxText.h"
#include "search/SearchScope.h"
#include "search/SearchSettings.h"
#include "search/ui/SearchOptionsTree.h"
#include "views/ui/DocView.h"

namespace {

// Rows of the type list and the engine's type words.
constexpr uint16_t kTypeWords[6] = {0x100, 0x200, 0x80, 0x400, 0x800, 0x1000};
// The three arrays and the enum below share one order. Row 2 is "Boolean expression", with the
// engine word 0x80 and the constant TYPE_REGEXP, so a row moved in one place must move in all of
// them.
constexpr const char* kTypeRows[6] = {"Exact phrase including spaces", "One or more words", "Boolean expression",
                                      "Item size range", "Date range", "Item modification date range"};
constexpr const char* kTypeTraces[6] = {"CSearchDlg::OnClickedTypeExact\n", "CSearchDlg::OnClickedTypeNeural\n",
                                        "CSearchDlg::OnClickedTypeRegExp\n", "CSearchDlg::OnClickedTypeSize\n",
                                        "CSearchDlg::OnClickedTypeDates\n", "CSearchDlg::OnClickedTypeModdate\n"};
enum { TYPE_EXACT, TYPE_NEURAL, TYPE_REGEXP, TYPE_SIZE, TYPE_DATES, TYPE_MODDATE };
constexpr uint32_t kStyleBits[4] = {0x100, 0x200, 0x400, 0x800};
constexpr uint32_t kClosedFileMask = 0x80000002;
constexpr int kNoColourSelection = 17;
constexpr int kDialogHeight = 307;
constexpr int kFrameLeft = 190;
constexpr int kFrameRight = 365;

constexpr std::size_t kMaxInitialKey = 80;

// The key a search starts with: the selected part of a caption being edited, else the selection
// of the note that has the keyboard focus as plain text of at most 80 bytes, else nothing.
std::string InitialKey()
{
    wxWindow* focus = wxWindow::FindFocus();
    // A focused text entry decides the key even when nothing is selected in it; the key is then
    // empty and no document is looked at.
    if (auto* entry = dynamic_cast<wxTextEntry*>(focus)) return WxToCodePage(entry->GetStringSelection());
    CDocView* view = nullptr;
    // The focus may be on a window inside the view, so the parents are climbed until a document
    // view turns up.
    for (wxWindow* window = focus; window && !view; window = window->GetParent()) view = dynamic_cast<CDocView*>(window);
    CDocData* doc = view ? view->GetDocument() : nullptr;
    if (!doc || !doc->HasSelection()) return std::string();
    const std::string& all = doc->GetTextRef();
    const auto start = static_cast<std::size_t>(doc->GetSelectionStart());
    // The end is held to the text's length: a selection from 90 to 120 in 100 bytes yields bytes
    // 90 to 99. If nothing is left between start and end, the key is empty and substr never sees a
    // start past the end.
    const auto end = std::min(static_cast<std::size_t>(doc->GetSelectionEnd()), all.size());
    if (start >= end) return std::string();
    std::string text = all.substr(start, end - start);
    // Converted before the cut, so the limit counts plain bytes and the cut cannot split
    // formatting that still has to be read.
    MakePlainText(text);
    if (text.size() > kMaxInitialKey) text.resize(kMaxInitialKey);
    return text;
}

} // namespace

CSearchDlg::CSearchDlg(wxWindow* parent) : CSearchDlg(parent, IDD, "CSearchDlg", false) {}

// The trial form leaves the opt-in kinds as they are, takes no initial key and has neither the
// filter box nor the web cache box, so code shared by both forms must allow for those two being
// absent.
CSearchDlg::CSearchDlg(wxWindow* parent, int id, const std::string& className, bool trial)
    : CdSearch(parent, id, "Search", className), m_bTrial(trial), m_timer(this, kTimerId)
{
    m_pSearch = std::make_unique<CSearch>(nullptr, nullptr);
    CSearchDlgSettings& settings = GetSearchDlgSettings();
    if (!trial) ClearOptInKinds(settings.kindWord1, settings.kindWord2);
    m_strFileName = SearchSettings().fileMask;
    // Read before the controls are built, while the focus is still in the window the user came
    // from.
    if (!trial) m_strKey = InitialKey();
    BuildControls();
    // The map does not exist yet; StartEngine sets the owner again once it does.
    m_pSearch->SetOwner(this, nullptr);
    Bind(wxEVT_TIMER, &CSearchDlg::OnTimer, this, kTimerId);
}

CSearchDlg::~CSearchDlg()
{
    m_timer.Stop();
    // The engine holds a plain pointer to this dialog, so it is detached before the dialog's parts
    // go away and no callback can reach them.
    if (m_pSearch) m_pSearch->SetOwner(nullptr, nullptr);
}

namespace {

// A control's place and size given in dialog units.
std::pair<wxPoint, wxSize> DialogRect(wxWindow* dialog, int x, int y, int w, int h)
{
    // Dialog units follow the dialog's font, so the layout keeps its proportions when the font
    // size changes.
    return std::pair(dialog->ConvertDialogToPixels(wxPoint(x, y)), dialog->ConvertDialogToPixels(wxSize(w, h)));
}

wxStaticText* AddLabel(wxWindow* dialog, int id, const char* text, int x, int y, int w, int h = 8)
{
    auto [p, s] = DialogRect(dialog, x, y, w, h);
    // Without this style a label shrinks to its text at each SetLabel. The description is wrapped
    // at the label's current width and the map takes over its placeholder's rectangle, so both
    // need the size to stay.
    return new wxStaticText(dialog, id, CodePageToWx(text), p, s, wxST_NO_AUTORESIZE);
}

wxButton* AddButton(wxWindow* dialog, int id, const char* text, int x, int y)
{
    auto [p, s] = DialogRect(dialog, x, y, 50, 14);
    return new wxButton(dialog, id, CodePageToWx(text), p, s);
}

} // namespace

// Binds each box to OnCheck by its id. An id without a case of its own there is treated as a style
// box, so a new box that is no style needs a case.
wxCheckBox* CSearchDlg::AddCheck(int id, const char* text, int x, int y, int w)
{
    auto [p, s] = DialogRect(this, x, y, w, 10);
    auto* box = new wxCheckBox(this, id, CodePageToWx(text), p, s);
    Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheck(id); }, id);
    return box;
}

void CSearchDlg::OnCheck(int id)
{
    switch (id) {
    case IDC_TEXT: case IDC_CAPTION: OnLookIn(id); break;
    // This case and the next go straight to the engine; the shared settings learn of the change at
    // the next ReadControls, at the latest when the dialog closes.
    case IDC_CASE: m_pSearch->SetCaseSensitive(static_cast<wxCheckBox*>(FindWindow(id))->GetValue());
        ShowDescription(); Restart(); break;
    case IDC_WHOLE_WORDS: m_pSearch->SetWholeWords(static_cast<wxCheckBox*>(FindWindow(id))->GetValue());
        ShowDescription(); Restart(); break;
    case IDC_PASS_BARRIERS: case IDC_ALL_TOPICS: case IDC_WITHIN_FILTER: OnScopeChanged(); break;
    case IDC_CLOSED_FILES:
        m_pTree->SetCheckByMask(kClosedFileMask, static_cast<wxCheckBox*>(FindWindow(id))->GetValue(), true);
        break;
    case IDC_WEB_CACHE: OnWebCache(); break;
    default: OnStyleChanged(id); break;
    }
}

// The key, its kind, the matches and status, the map's place and the description.
void CSearchDlg::AddKeyAndResults()
{
    AddLabel(this, IDC_KEY_LABEL, "&Search for:", 7, 7, 60);
    // Position and width come from dialog units, while the height of -1 leaves the combo box the
    // height it needs itself.
    m_pKey = new CSearchEdit(this, IDC_KEY);
    { auto [p, s] = DialogRect(this, 7, 17, 176, 12); m_pKey->SetSize(wxRect(p, wxSize(s.x, -1))); }
    m_pKey->SetOwner(this);
    { auto [p, s] = DialogRect(this, 7, 34, 176, 12); m_pType = new wxChoice(this, IDC_TYPE, p, wxSize(s.x, -1)); }
    for (const char* row : kTypeRows) m_pType->Append(row);
    AddLabel(this, wxID_ANY, "File Name:", 7, 50, 40)->Hide();
    m_pFileName = new CSearchEdit(this, IDC_FILE_NAME);
    { auto [p, s] = DialogRect(this, 50, 48, 133, 12); m_pFileName->SetSize(wxRect(p, wxSize(s.x, -1))); }
    m_pFileName->SetOwner(this);
    // Hidden but still in use: ReadControls takes the file mask from this edit, and KeepFileMask
    // adds it to the edit's history.
    m_pFileName->Hide();
    AddLabel(this, IDC_MATCHES_LABEL, "Matches:", 7, 52, 38);
    m_pMatches = AddLabel(this, IDC_MATCHES, "", 46, 52, 64);
    m_pStatusLabel = AddLabel(this, IDC_STATUS_LABEL, "Status:", 112, 52, 28);
    m_pStatus = AddLabel(this, IDC_STATUS, "", 141, 52, 42);
    // An invisible label that only reserves the rectangle over which StartEngine creates the map.
    AddLabel(this, IDC_MAP_PLACEHOLDER, "", 7, 63, 176, 50)->Hide();
    { auto [p, s] = DialogRect(this, 7, 118, 60, 90); m_pFields = new wxListBox(this, IDC_FIELDS, p, s, 0, nullptr, wxLB_EXTENDED); }
    // Shares its place with the left part of the description. CanSetMode shows it for mode 1 and
    // moves the description aside.
    m_pFields->Hide();
    m_pDescription = AddLabel(this, IDC_DESCRIPTION, "", 7, 118, 176, 90);
    { auto [p, s] = DialogRect(this, 7, 214, 20, 20); new wxStaticBitmap(this, CTipBoxHelper::kTipIconId, TipBoxIcon(false), p); }
    AddLabel(this, CTipBoxHelper::kTipTextId, "", 30, 214, 153, 44);
}

void CSearchDlg::AddButtonRows()
{
    if (m_bTrial) {
        AddButton(this, IDC_TRIAL_SEARCH, "S&earch", 7, 262);
        AddButton(this, IDC_OK, "O&K", 62, 262)->SetDefault();
        AddButton(this, IDC_CANCEL, "Cancel", 117, 262);
        // A code page byte that CodePageToWx converts. The space ends the hex escape; a hex digit
        // directly after it would be read as part of the number.
        m_pLessMore = AddButton(this, IDC_LESS_MORE, "\xAB &Less", 7, 282);
        AddButton(this, IDC_DEFAULT, "Defa&ult", 62, 282);
        AddButton(this, IDC_HELP, "&Help", 117, 282);
    } else {
        AddButton(this, IDC_OK, "O&K", 7, 262)->SetDefault();
        AddButton(this, IDC_CANCEL, "Cancel", 62, 262);
        AddButton(this, IDC_HELP, "&Help", 117, 262);
        m_pLessMore = AddButton(this, IDC_LESS_MORE, "\xAB &Less", 7, 282);
        AddButton(this, IDC_DEFAULT, "Defa&ult", 62, 282);
        AddCheck(IDC_WEB_CACHE, "W&eb Cache", 117, 284, 66)->Disable();
    }
}

// The options' frame: the look-in and scope checks and the kinds tree.
void CSearchDlg::AddOptionsFrame()
{
    // The trial form is 10 units shorter here: the frame is 287 instead of 297 high, the tree 140
    // + 10 - 20 = 130 instead of 140, and the styles box starts at 198 instead of 208.
    const int shorter = m_bTrial ? 10 : 0;
    { auto [p, s] = DialogRect(this, kFrameLeft, 3, kFrameRight - kFrameLeft, 297 - shorter); m_pFrame = new wxStaticBox(this, IDC_OPTIONS_FRAME, "", p, s); }
    AddCheck(IDC_CASE, "Case Sensiti&ve", 196, 14, 82);
    AddCheck(IDC_WHOLE_WORDS, "&Whole Words Only", 280, 14, 82);
    AddCheck(IDC_TEXT, "Te&xt", 196, 26, 82);
    AddCheck(IDC_CAPTION, "&Caption", 280, 26, 82);
    AddCheck(IDC_PASS_BARRIERS, "&Pass Barriers", 196, 38, 82);
    AddCheck(IDC_ALL_TOPICS, "&All Topics", 280, 38, 82);
    if (!m_bTrial) AddCheck(IDC_WITHIN_FILTER, "Within Current &Filter", 196, 50, 82);
    AddCheck(IDC_CLOSED_FILES, "Close&d Files", 280, 50, 82);
    { auto [p, s] = DialogRect(this, 196, 64, 163, 140 + shorter - (m_bTrial ? 20 : 0)); m_pTree = new CSearchOptionsTree(this, IDC_TREE, p, s); }
}

void CSearchDlg::AddStylesBox()
{
    const int styles = m_bTrial ? 198 : 208;
    { auto [p, s] = DialogRect(this, 196, styles, 163, 88); new wxStaticBox(this, wxID_ANY, "Search Styles", p, s); }
    AddLabel(this, wxID_ANY, "Fon&t:", 202, styles + 13, 25);
    { auto [p, s] = DialogRect(this, 230, styles + 11, 123, 12); m_pFont = new wxChoice(this, IDC_FONT, p, wxSize(s.x, -1)); }
    // The indexes follow kStyleBits. StyleBits and RestoreParams pair box and bit by index, so
    // swapping two boxes would search for the wrong style.
    m_pStyle[0] = AddCheck(IDC_BOLD, "&Bold", 202, styles + 27, 45);
    m_pStyle[1] = AddCheck(IDC_ITALIC, "&Italic", 250, styles + 27, 45);
    m_pStyle[2] = AddCheck(IDC_STRIKEOUT, "St&rikeout", 202, styles + 39, 45);
    m_pStyle[3] = AddCheck(IDC_UNDERLINE, "U&nderline", 250, styles + 39, 50);
    m_pColor = AddCheck(IDC_COLOR, "C&olor", 202, styles + 51, 45);
    m_pHint = AddLabel(this, IDC_COLOR_HINT, "To search a specific, default, or any color, click \"Color\" and choose color.", 202,
                    styles + 63, 150, 22);
    m_pHint->Wrap(m_pHint->GetSize().x);
}

void CSearchDlg::BindControls()
{
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDC_CANCEL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { SetHelpTopic(kHelpTopic); ShowHelpTopic(); }, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLessMore(); }, IDC_LESS_MORE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefault(); }, IDC_DEFAULT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStyleChanged(IDC_PALETTE); }, IDC_PALETTE);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyType(m_pType->GetSelection(), true); }, IDC_TYPE);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStyleChanged(IDC_FONT); }, IDC_FONT);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnFieldSelection(); }, IDC_FIELDS);
    // The edit has deferred its own report of the choice, so the parameters of the chosen entry
    // are restored here before that report arrives.
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { event.Skip(); OnKeyListChosen(); }, IDC_KEY);
    m_pTree->SetChangedHandler([this] { OnTreeChanged(); });
    // The window's close box takes the way of Cancel, so the walk is stopped and the marked files
    // are released there too.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
}

void CSearchDlg::BuildControls()
{
    AddKeyAndResults();
    AddButtonRows();
    AddOptionsFrame();
    AddStylesBox();
    // Comes after the Add calls because it uses m_pTree, which AddOptionsFrame creates.
    BindControls();
    SetEscapeId(IDC_CANCEL);
    SetAffirmativeId(IDC_OK);
    SetClientSize(ConvertDialogToPixels(wxSize(kFrameRight + 1, kDialogHeight)));
}

void CSearchDlg::PlaceByDefault() { CentreOnParent(); }

void CSearchDlg::PrepareDialog() { OnInitDialog(); }

void CSearchDlg::SetupTips()
{
    static constexpr std::pair<int, const char*> kTips[] = {
        {IDC_OK, "Click OK to place found items into Search Filter and close this dialog"},
        {IDC_CANCEL, "Click Cancel to close this dialog without performing a search"},
        {IDC_DEFAULT, "Click Default to set all parameters to their default values"},
        {IDC_LESS_MORE, "Click this button to show/hide the advanced search options."},
        {IDC_KEY, "Type the search key here."},
        {IDC_FILE_NAME, "Type the file name here. It may contain the wildcard characters '?' and '*'. For example, type "
                        "*.txt in order to search for text files only."},
        {IDC_WEB_CACHE, "Check this option to search in web cache.\nUncheck to return to regular search."},
        {IDC_FIELDS, "Select the database fields you wish to search. Hold CTRL key to select multiple fields"},
        {IDC_TYPE, "Select the search type - this will determine how the search key is interpreted."},
        {IDC_CASE, "Select this option to specify a case sensitive search.\nWhen unchecked, both \"Apple\" and \"apple\" will "
                   "be found, regardless of how the item was originally entered.\nWhen checked, only exactly matching items "
                   "will be found."},
        {IDC_WHOLE_WORDS, "Select this option if you want to search for whole words only."},
        {IDC_TEXT, "Select this option if you want to search the Workspace."},
        {IDC_CAPTION, "Select this option if you want to search the Selector."},
        {IDC_PASS_BARRIERS, "Search Barriers prevent items from being searched. When you place a Search Barrier on an item, "
                            "searches will exclude that item. If you want to ignore Search Barriers and search through all "
                            "items, check this option. Otherwise, leave it unchecked to allow Search Barriers to work as "
                            "intended."},
        {IDC_ALL_TOPICS, "Check this option to search all your data.\nUncheck for a localized search within the selected "
                         "Topic only."},
        {IDC_WITHIN_FILTER, "Check this option to search for only filtered items.\n"},
        {IDC_TREE, "Select data types you want to search for."},
        {IDC_FONT, "Choose a specific font you want to search for.\nChoose \"None\" to search regardless of font."},
        {IDC_COLOR, "If you want to search for a specific color, check this option, then select a desired color from "
                    "palette.\nUncheck to search regardless of color."},
        {IDC_PALETTE, "Select a color you wish to search for."},
    };
    for (const auto& [id, text] : kTips) {
        // The trial form has no such boxes, so there is nothing to attach the tip to.
        if (m_bTrial && (id == IDC_WEB_CACHE || id == IDC_WITHIN_FILTER)) continue;
        m_tipBox.SetTip(id, text);
    }
    for (int id : {IDC_BOLD, IDC_ITALIC, IDC_STRIKEOUT, IDC_UNDERLINE})
        m_tipBox.SetTip(id, "Check any of these four options (Bold, Italic, Strikeout, Underline) to search for text with "
                            "corresponding style(s).");
}

CElementData* CSearchDlg::GetStartItem()
{
    return CElementData::CurrentElement ? CElementData::CurrentElement : CElementModel::GetRootFile();
}

// Copies the shared settings into the engine and the controls alike, so both start from the same
// values. It runs when the dialog opens and again from RestoreParams after a history entry has
// overwritten the settings.
void CSearchDlg::SetupEngine()
{
    const CSearchSettings& s = SearchSettings();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    m_pSearch->SetCaseSensitive(s.caseSensitive != 0);
    m_pSearch->SetWholeWords(s.wholeWordsOnly != 0);
    m_pSearch->SetTypeMasks(d.kindWord1, d.kindWord2);
    m_pSearch->SetBase(GetSearchBase(GetStartItem(), CElementModel::GetRootFile(), d.allTopics != 0, d.passBarriers != 0));
    m_pSearch->SetBaseFirst(true);
    m_pTree->Fill(d.kindWord1, d.kindWord2);
    // The saved number later serves as an index into the type tables, so anything outside 0 to 5
    // becomes 0.
    if (d.searchType < 0 || d.searchType > 5) d.searchType = 0;
    m_pType->SetSelection(d.searchType);
    // In wxWidgets SetValue on a check box sends no event, so filling the boxes here does not run
    // OnCheck.
    static_cast<wxCheckBox*>(FindWindow(IDC_CASE))->SetValue(s.caseSensitive != 0);
    static_cast<wxCheckBox*>(FindWindow(IDC_WHOLE_WORDS))->SetValue(s.wholeWordsOnly != 0);
    static_cast<wxCheckBox*>(FindWindow(IDC_TEXT))->SetValue(s.lookInText != 0);
    static_cast<wxCheckBox*>(FindWindow(IDC_CAPTION))->SetValue(s.lookInCaption != 0);
    static_cast<wxCheckBox*>(FindWindow(IDC_PASS_BARRIERS))->SetValue(d.passBarriers != 0);
    static_cast<wxCheckBox*>(FindWindow(IDC_ALL_TOPICS))->SetValue(d.allTopics != 0);
    static_cast<wxCheckBox*>(FindWindow(IDC_CLOSED_FILES))->SetValue(m_pTree->IsRowChecked(SOR_CLOSED_FILE));
    // The two flags are opposites: passing barriers switched on means that the engine does not
    // respect them.
    m_pSearch->SetRespectBarriers(d.passBarriers == 0);
    m_pSearch->SetLookIn(uint16_t((s.lookInCaption ? CSearchQuery::SF_CAPTIONS : 0) | (s.lookInText ? CSearchQuery::SF_TEXTS : 0)));
    if (m_bWithinFilter) {
        m_pSearch->ClearMarks();
        m_pSearch->SetCombine(CSearchQuery::SF_WITHIN);
    }
}

void CSearchDlg::OnInitDialog()
{
    CSearchDlgSettings& d = GetSearchDlgSettings();
    // OnLessMore flips the flag again, so the two flips keep the saved state while its width,
    // button label and enabled controls are applied.
    d.collapsed = !d.collapsed;
    OnLessMore();
    KeepMarkedFiles(nullptr);
    SetHelpTopic(kHelpTopic);

    FillKeyList();
    FillFormatterCombo(*m_pFileName, SearchSettings().fileMaskHistory, '\x01');
    m_pFileName->SetRawText(m_strFileName);

    // The key starts empty; the palette sits over the hint while Color is off.
    m_pPalette = new CColorPalette();
    const wxRect hint = m_pHint->GetRect();
    m_pPalette->Create(hint.GetLeft(), hint.GetTop(), hint.GetRight(), hint.GetBottom(), this, IDC_PALETTE, false);
    m_pPalette->SetSelection(kNoColourSelection);
    // Must stay in row 0, ahead of the sorted faces: FontName takes every row above 0 for a real
    // font.
    m_pFont->Append("None");
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    for (const wxString& face : faces) m_pFont->Append(face);
    m_pFont->SetSelection(0);
    // Text still being edited is committed before the engine starts, so the search works on what
    // the user has typed so far.
    if (CElementData* active = CElementData::CurrentElement) active->CommitPendingEdit();

    // False means that the count was broken off and a cancel is queued. Leaving here skips the
    // clearing of m_bLocked and the first walk.
    if (!StartEngine()) return;
    m_bLocked = false;

    ApplyType(d.searchType, false);
    ShowDescription();
    // Queued rather than called, so the first walk begins after this initialisation has returned.
    if (IsLive()) CallAfter([this] { ContinueWalk(); });
    TraceOut("CSearchDlg::OnInitDialog exit\n");
}

bool CSearchDlg::StartEngine()
{
    SetupEngine();
    // A child window of the dialog, so wxWidgets deletes it together with the dialog.
    m_pMap = new CSearchMap();
    m_pMap->Create(FindWindow(IDC_MAP_PLACEHOLDER), this, m_pSearch.get(), 500);
    m_pSearch->SetOwner(this, m_pMap);

    if (!CountItems()) return false;
    ShowTotal();
    m_pStatusLabel->Hide();
    m_pStatus->Hide();
    ShowDescription();
    m_pKey->SetFocus();
    // SetSearchText would report to OnKeyText. The raw text is set without it, and the engine gets
    // the key by the explicit call below.
    m_pKey->SetRawText(m_strKey);
    m_pKey->SelectAll();
    m_pSearch->SetSearchString(m_strKey);
    return true;
}

bool CSearchDlg::CountItems()
{
    // A hits value of -1 makes ShowResult print "Preparing..." while the items are counted.
    ShowResult(0, -1);
    const int count = CountItemsInScope(*m_pSearch, m_pSearch->GetBase(), m_bWithinFilter);
    if (count < 0) {
        // OnCancel returns at once while the dialog is not yet modal, so during the opening a
        // direct call would be lost; queued, it runs later. The flag set below keeps a second
        // failed count from queuing another.
        if (!m_bClosing) CallAfter([this] { OnCancel(); });
        m_bClosing = true;
        return false;
    }
    m_nTotal = count;
    return true;
}

// Shows the total on both sides, such as "120 of 120", until ShowResult puts the number of hits in
// front.
void CSearchDlg::ShowTotal()
{
    m_pMatches->SetLabel(wxString::Format("%d of %d", m_nTotal, m_nTotal));
}

void CSearchDlg::ShowDescription()
{
    m_strDescription.clear();
    BuildSearchReport(*m_pSearch, m_bWithinFilter, m_strDescription);
    m_pDescription->SetLabel(CodePageToWx(m_strDescription));
    // Wrap writes line breaks into the label, so the text is set afresh from m_strDescription each
    // time, which stays free of them.
    m_pDescription->Wrap(m_pDescription->GetSize().x);
}

// Moves the controls' state into the shared settings and the dialog's fields, but does not tell
// the engine; callers do that themselves. The settings change at once, not only when OK is
// pressed.
void CSearchDlg::ReadControls()
{
    CSearchSettings& s = SearchSettings();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    // A box that does not exist counts as unchecked, which the trial form needs for the filter
    // box.
    auto on = [this](int id) { auto* box = static_cast<wxCheckBox*>(FindWindow(id)); return box && box->GetValue(); };
    s.caseSensitive = on(IDC_CASE);
    s.wholeWordsOnly = on(IDC_WHOLE_WORDS);
    s.lookInText = on(IDC_TEXT);
    s.lookInCaption = on(IDC_CAPTION);
    d.passBarriers = on(IDC_PASS_BARRIERS);
    d.allTopics = on(IDC_ALL_TOPICS);
    m_bWithinFilter = on(IDC_WITHIN_FILTER);
    m_strKey = m_pKey->GetRawText();
    m_strFileName = m_pFileName->GetRawText();
    TrimBlanks(m_strFileName);
}

void CSearchDlg::UpdateControlStates()
{
    // Collapsing only narrows the window. The options beyond its edge are disabled as well, so the
    // keyboard cannot reach controls that are out of sight.
    const bool expanded = !IsCollapsed();
    const int type = GetSearchDlgSettings().searchType;
    auto enable = [this](int id, bool on) { if (wxWindow* w = FindWindow(id)) w->Enable(on); };
    enable(IDC_TYPE, expanded);
    enable(IDC_TREE, expanded);
    // Size and modification date turn off all four boxes below. A date range turns off only case
    // and whole words, since it can still be looked for in text or captions.
    const bool sizeLike = type == TYPE_SIZE || type == TYPE_MODDATE;
    enable(IDC_CASE, expanded && !sizeLike && type != TYPE_DATES);
    enable(IDC_WHOLE_WORDS, expanded && !sizeLike && type != TYPE_DATES);
    enable(IDC_TEXT, expanded && !sizeLike);
    enable(IDC_CAPTION, expanded && !sizeLike);
    for (int id : {IDC_PASS_BARRIERS, IDC_ALL_TOPICS, IDC_WITHIN_FILTER, IDC_CLOSED_FILES, IDC_DEFAULT}) enable(id, expanded);
    const bool styles = expanded && (type == TYPE_EXACT || type == TYPE_NEURAL);
    for (wxCheckBox* box : m_pStyle) box->Enable(styles);
    m_pColor->Enable(styles);
    // A font needs the Text box on; OnStyleChanged and OnLookIn keep a font and the Caption box
    // from being chosen together.
    m_pFont->Enable(styles && static_cast<wxCheckBox*>(FindWindow(IDC_TEXT))->GetValue());
    CElementData* base = m_pSearch->GetBase();
    const bool folder = base && base->GetTypeName() == "Folder Link";
    m_pFileName->Enable((m_pSearch->GetFlags() & CSearchQuery::SF_TEXTS) && (folder || m_pTree->IsRowChecked(SOR_FILE_MANAGER)));
}

void CSearchDlg::ApplyType(int row, bool restart)
{
    // A list without a selection reports -1, which becomes row 0 here, so the table lookups below
    // stay in range.
    if (row < 0 || row > 5) row = 0;
    GetSearchDlgSettings().searchType = row;
    if (m_pType->GetSelection() != row) m_pType->SetSelection(row);
    if (!m_bTrial && restart) TraceOut("%s", kTypeTraces[row]);
    m_pKey->SetFocus();
    // Writes the boxes back into the shared settings, so whoever calls this must have filled the
    // boxes first, or stale values would replace the saved ones.
    ReadControls();
    // Only "One or more words" keeps a status line; ShowNeuralLevel shows it again when the engine
    // reports on the words.
    if (row != TYPE_NEURAL) {
        m_pStatusLabel->Hide();
        m_pStatus->Hide();
    }
    // For the other four types this also clears the styles, font and color, so a Bold box left
    // checked cannot narrow a search by date.
    EnableStyleControls(row == TYPE_EXACT || row == TYPE_NEURAL);
    m_pSearch->SetSearchType(kTypeWords[row]);
    CElementData* base = m_pSearch->GetBase();
    // Sets the same base again so that the engine can choose its mode anew: a database is to be in
    // mode 1 except for modification dates, which must leave that mode. It relies on SetSearchType
    // having run just before.
    if (base && row != TYPE_MODDATE && base->AsDatabase() && m_pSearch->GetMode() != 1) m_pSearch->SetBase(base);
    if (base && row == TYPE_MODDATE && m_pSearch->GetMode() == 1) m_pSearch->SetBase(base);
    // Must follow EnableStyleControls, which enables the style boxes without regard to the
    // collapsed state or the Text box; this call narrows that again.
    UpdateControlStates();
    ShowDescription();
    if (restart) Restart();
}

int CSearchDlg::StyleBits() const
{
    // Adds up the bits of the checked boxes: Bold and Underline give 0x100 | 0x800 = 0x900.
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (m_pStyle[i]->GetValue()) bits |= int(kStyleBits[i]);
    return bits;
}

std::string CSearchDlg::FontName() const
{
    // Row 0 is "None" and a missing selection is -1; both give an empty name, meaning any font.
    return m_pFont->GetSelection() > 0 ? WxToCodePage(m_pFont->GetStringSelection()) : std::string();
}

void CSearchDlg::ApplyStyleCriteria()
{
    // -1 stands for no color criterion. The palette pointer is tested because the palette is
    // created only in OnInitDialog, later than the check boxes.
    const int32_t colour = m_pColor->GetValue() && m_pPalette ? m_pPalette->GetSelection() : -1;
    m_pSearch->SetStyleCriteria(uint32_t(StyleBits()), FontName(), colour);
}

void CSearchDlg::EnableStyleControls(bool on)
{
    if (!on) {
        for (wxCheckBox* box : m_pStyle) box->SetValue(false);
        m_pFont->SetSelection(0);
        m_pColor->SetValue(false);
    }
    m_pFont->Enable(on);
    for (wxCheckBox* box : m_pStyle) box->Enable(on);
    m_pColor->Enable(on);
    const bool palette = m_pColor->GetValue();
    // Hint and palette share one rectangle, so showing one means hiding the other.
    m_pHint->Show(!palette);
    if (m_pPalette) m_pPalette->Show(palette);
    ApplyStyleCriteria();
}

void CSearchDlg::OnStyleChanged(int id)
{
    LogUserAction("Search dialog - edit styles");
    auto* caption = static_cast<wxCheckBox*>(FindWindow(IDC_CAPTION));
    // A font and the Caption box exclude each other. SetValue sends no event, so OnLookIn is
    // called by hand to pass the cleared box on to the settings and the engine.
    if (id == IDC_FONT && m_pFont->GetSelection() > 0 && caption->GetValue()) {
        caption->SetValue(false);
        OnLookIn(IDC_CAPTION);
    }
    const bool palette = m_pColor->GetValue();
    m_pHint->Show(!palette);
    if (m_pPalette) m_pPalette->Show(palette);
    ApplyStyleCriteria();
    ShowDescription();
    Restart();
}

void CSearchDlg::OnLookIn(int id)
{
    ReadControls();
    const CSearchSettings& s = SearchSettings();
    // The other half of the font rule: checking Caption drops the chosen font. When OnStyleChanged
    // calls in here, Caption is already off, so the font just chosen stays.
    if (id == IDC_CAPTION && s.lookInCaption && m_pFont->GetSelection() > 0) {
        m_pFont->SetSelection(0);
        ApplyStyleCriteria();
    }
    m_pSearch->SetLookIn(uint16_t((s.lookInCaption ? CSearchQuery::SF_CAPTIONS : 0) | (s.lookInText ? CSearchQuery::SF_TEXTS : 0)));
    UpdateControlStates();
    ShowDescription();
    Restart();
}

// Unlike the other criteria, a new scope changes how many items there are, so the base is worked
// out again and the items are recounted before the walk. If the count is broken off, no walk
// starts.
void CSearchDlg::OnScopeChanged()
{
    ReadControls();
    const CSearchDlgSettings& d = GetSearchDlgSettings();
    m_pSearch->SetBase(GetSearchBase(GetStartItem(), CElementModel::GetRootFile(), d.allTopics != 0, d.passBarriers != 0));
    m_pSearch->SetSearchString(m_strKey);
    if (m_bWithinFilter) {
        m_pSearch->ClearMarks();
        m_pSearch->SetCombine(CSearchQuery::SF_WITHIN);
    } else {
        // Has to be reset explicitly, as the engine would otherwise go on searching within the
        // filter after the box was unchecked.
        m_pSearch->SetCombine(0);
    }
    UpdateControlStates();
    m_pSearch->SetRespectBarriers(d.passBarriers == 0);
    if (!CountItems()) return;
    ShowTotal();
    ShowDescription();
    if (IsLive()) {
        m_pSearch->Run(false);
        ContinueWalk();
    }
}

void CSearchDlg::OnTreeChanged()
{
    const bool closedBefore = static_cast<wxCheckBox*>(FindWindow(IDC_CLOSED_FILES))->GetValue();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    m_pTree->CollectMasks(d.kindWord1, d.kindWord2);
    // The engine must have the new kinds before OnScopeChanged, which counts the items through
    // that same engine.
    m_pSearch->SetTypeMasks(d.kindWord1, d.kindWord2);
    const bool closedNow = m_pTree->IsRowChecked(SOR_CLOSED_FILE);
    if (closedBefore && !closedNow) ReleaseMarkedFiles(false, false, nullptr);
    static_cast<wxCheckBox*>(FindWindow(IDC_CLOSED_FILES))->SetValue(closedNow);
    OnScopeChanged();
}

void CSearchDlg::OnLessMore()
{
    CSearchDlgSettings& d = GetSearchDlgSettings();
    d.collapsed = !d.collapsed;
    // The controls never move. At 190 dialog units the window ends where the options frame begins,
    // and at 366 the frame fits in.
    const int right = d.collapsed ? kFrameLeft : kFrameRight + 1;
    SetClientSize(ConvertDialogToPixels(wxSize(right, kDialogHeight)));
    m_pLessMore->SetLabel(CodePageToWx(d.collapsed ? "&More \xBB" : "&Less \xAB"));
    UpdateControlStates();
}

void CSearchDlg::OnWebCache()
{
    // There is no browser cache to search: the box stays off and disabled.
    auto* box = static_cast<wxCheckBox*>(FindWindow(IDC_WEB_CACHE));
    if (box) box->SetValue(false);
    m_bWebCache = false;
    m_pKey->SetFocus();
}

void CSearchDlg::OnDefault()
{
    // Resets the criteria but leaves the key, All Topics and Within Current Filter as they are.
    // Because SetValue sends no event, each change is also passed to the engine by hand.
    for (int id : {IDC_CASE, IDC_WHOLE_WORDS, IDC_PASS_BARRIERS})
        static_cast<wxCheckBox*>(FindWindow(id))->SetValue(false);
    m_pSearch->SetCaseSensitive(false);
    m_pSearch->SetWholeWords(false);
    for (wxCheckBox* box : m_pStyle) box->SetValue(false);
    m_pFont->SetSelection(0);
    m_pColor->SetValue(false);
    CSearchDlgSettings& d = GetSearchDlgSettings();
    d.kindWord1 = kDefaultKindWord1;
    d.kindWord2 = kDefaultKindWord2;
    m_pTree->Fill(d.kindWord1, d.kindWord2);
    m_pSearch->SetTypeMasks(d.kindWord1, d.kindWord2);
    static_cast<wxCheckBox*>(FindWindow(IDC_CLOSED_FILES))->SetValue(false);
    static_cast<wxCheckBox*>(FindWindow(IDC_CAPTION))->SetValue(true);
    static_cast<wxCheckBox*>(FindWindow(IDC_TEXT))->SetValue(true);
    ReadControls();
    const CSearchSettings& s = SearchSettings();
    m_pSearch->SetLookIn(uint16_t((s.lookInCaption ? CSearchQuery::SF_CAPTIONS : 0) | (s.lookInText ? CSearchQuery::SF_TEXTS : 0)));
    // No restart here: the call below recounts and walks once, when all the defaults are in place.
    ApplyType(TYPE_EXACT, false);
    OnScopeChanged();
}

void CSearchDlg::OnFieldSelection()
{
    m_pSearch->Restart();
    std::vector<uint8_t>& bytes = m_pSearch->GetBuffer();
    // Byte i belongs to column i. The loop ends with the shorter of list and buffer, so it never
    // writes past the buffer.
    for (unsigned i = 0; i < m_pFields->GetCount() && i < bytes.size(); ++i) bytes[i] = m_pFields->IsSelected(int(i)) ? 1 : 0;
    if (CElementData* base = m_pSearch->GetBase()) base->AttachSearch(m_pSearch.get(), true);
    Restart();
}

void CSearchDlg::OnKeyText(int controlId, const std::string& text)
{
    // While the dialog is locked, as during a restore or while closing, reports are dropped, so
    // they cannot change the key or start a walk.
    if (m_bWebCache || m_bLocked) return;
    if (controlId == IDC_FILE_NAME) {
        std::string trimmed = text;
        TrimBlanks(trimmed);
        // Compared after trimming, so blanks that TrimBlanks removes do not restart the search.
        if (trimmed == m_strFileName) return;
        m_strFileName = trimmed;
        m_pSearch->SetFileMask(trimmed);
        Restart();
        return;
    }
    // The edit reports after every key release, arrow keys and Shift included. Without the
    // comparison each of them would start the walk over.
    if (controlId != IDC_KEY || text == m_strKey) return;
    m_strKey = text;
    m_pSearch->SetSearchString(text);
    Restart();
}

// The usual way to go on after a change. It passes nothing to the engine, so the new criteria must
// have been set there before.
void CSearchDlg::Restart()
{
    if (!IsLive() || m_bLocked || m_bClosing) return;
    ContinueWalk();
}

// Lets the engine walk for one stretch. If it is still running when Start returns, a timer brings
// control back here through OnTimer, and the events waiting in between keep the dialog responsive.
void CSearchDlg::ContinueWalk()
{
    if (m_bClosing || !m_pSearch->IsKeyValid()) return;
    m_pSearch->Start(false, true);
    if (m_pSearch->IsRunning()) {
        // A one-shot timer of 1 ms that is armed anew after each stretch, so ticks cannot pile up
        // when a stretch takes longer than that.
        if (!m_timer.IsRunning()) m_timer.StartOnce(1);
    }
}

void CSearchDlg::StopWalk() { m_timer.Stop(); }

void CSearchDlg::OnTimer(wxTimerEvent&)
{
    // The walk may have ended between arming and tick; the timer is then not armed again.
    if (m_pSearch->IsRunning()) ContinueWalk();
}

// Answers true where the base class answers false, which lets the engine use its modes here. Mode
// 1 shows the field list and narrows the description beside it; other modes undo that.
bool CSearchDlg::CanSetMode(int mode)
{
    const wxRect list = m_pFields->GetRect();
    wxRect description = m_pDescription->GetRect();
    // SetLeft on a wxRect moves the whole rectangle and keeps its width. The old right edge is
    // remembered and set again afterwards, which changes the width instead.
    const int right = description.GetRight();
    if (mode == 1) {
        m_pFields->Show();
        description.SetLeft(list.GetRight() + 1 + ConvertDialogToPixels(wxSize(3, 0)).x / 4);
    } else {
        m_pFields->Hide();
        description.SetLeft(list.GetLeft());
    }
    description.SetRight(right);
    m_pDescription->SetSize(description);
    return true;
}

void CSearchDlg::SetFieldList(const std::vector<std::string>& columns, const std::vector<uint8_t>& selected)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int row = m_pFields->Append(CodePageToWx(columns[i]));
        // The flags may be fewer than the columns; a column without a flag stays unselected.
        if (i < selected.size() && selected[i]) m_pFields->SetSelection(row);
    }
}

void CSearchDlg::OnFieldSearchEnd() { m_pFields->Clear(); }

void CSearchDlg::ShowResult(int occurrences, int hits)
{
    // Negative hits are states, not counts: -1 and -2 only change the label and leave
    // m_nOccurrences alone. A real result of 12 among 300 items reads "12 of 300".
    if (hits == -1) m_pMatches->SetLabel("Preparing...");
    else if (hits == -2) m_pMatches->SetLabel("Searching...");
    else {
        m_pMatches->SetLabel(wxString::Format("%d of %d", hits, m_nTotal));
        m_nOccurrences = occurrences;
    }
}

void CSearchDlg::ShowNeuralLevel(int value, int words)
{
    // Zero words means there is nothing to report, and the status line disappears.
    const bool show = words != 0;
    m_pStatusLabel->Show(show);
    m_pStatus->Show(show);
    if (show) m_pStatus->SetLabel(wxString::Format("%d of %d", value, words));
}

void CSearchDlg::ShowQueryError(int position, int /*code*/)
{
    // The reported position counts from 1, the edit's from 0: 5 becomes 4, while 0 or less flashes
    // from the beginning.
    FlashKeyRange(position > 0 ? position - 1 : 0, -1);
}

// Makes a part of the key blink by switching twice between a bare caret and the selected range,
// then puts the user's selection back. It blocks the dialog meanwhile, for at least 2 + 2 + 2 + 3
// = 9 ms.
void CSearchDlg::FlashKeyRange(long start, long end)
{
    long oldFrom = 0, oldTo = 0;
    m_pKey->GetSelection(&oldFrom, &oldTo);
    const long length = long(m_pKey->GetValue().length());
    if (end > length) end = -1;
    if (start < 0) start = 0;
    m_flashTrace.clear();
    const std::pair<long, long> steps[] = {{oldTo, oldTo}, {start, end}, {oldTo, oldTo}, {start, end}};
    const int pauses[] = {2, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        m_pKey->SetSelection(steps[i].first, steps[i].second);
        m_flashTrace.push_back(steps[i]);
        // Repaints at once. The sleep below holds up the event loop, so the change would otherwise
        // not be drawn before the next step.
        m_pKey->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauses[i]));
    }
    m_pKey->SetSelection(oldFrom, oldTo);
    m_flashTrace.push_back({oldFrom, oldTo});
}

// Part of closing by OK only. OnCancel does not come here, so a cancelled search keeps its styles
// in the history entry but not in the settings.
void CSearchDlg::KeepStyles()
{
    CSearchSettings& s = SearchSettings();
    s.styles = uint32_t(StyleBits());
    s.fontName = FontName();
    s.color = m_pColor->GetValue() && m_pPalette ? m_pPalette->GetSelection() : -1;
}

void CSearchDlg::KeepFileMask()
{
    // An empty mask touches neither the history nor the saved mask.
    if (m_strFileName.empty()) return;
    CSearchSettings& s = SearchSettings();
    AddToHistory(*m_pFileName, m_strFileName, s.fileMaskHistory, kSearchHistoryLimit);
    s.fileMask = m_strFileName;
}

bool CSearchDlg::BeginClosingByOk()
{
    // Tested before anything is changed, so after the message the dialog is still open and can be
    // used as before.
    if (!m_pSearch->IsKeyValid()) {
        m_pKey->SetFocus();
        SafeMessageBox("Search key is not valid", Msg::IconStop);
        return false;
    }
    // Locked first, so nothing an edit reports from here on alters the key that ReadControls is
    // about to take.
    m_bLocked = true;
    ReadControls();
    m_bClosing = true;
    StopWalk();
    KeepStyles();
    return true;
}

void CSearchDlg::OnOK()
{
    TraceOut("Search OK\n");
    if (!BeginClosingByOk())
        return;
    if (!m_strKey.empty()) AddSearchToHistory();
    KeepFileMask();
    // EndModal only asks the modal loop to end. The two calls below still run before DoModal
    // returns, so the caller finds the results already applied.
    EndModal(Msg::IdOk);
    m_pSearch->ApplyResults(true, true, false);
    ReleaseMarkedFiles(true, false, nullptr);
}

void CSearchDlg::OnCancel()
{
    // A queued cancel can arrive when the dialog is no longer modal; EndModal must not be called
    // then, and the cleanup must not run twice.
    if (!IsModal()) return;
    TraceOut("\nSearch cancelled");
    m_bLocked = true;
    m_bClosing = true;
    StopWalk();
    ReadControls();
    // A cancelled search is remembered too, so its key and parameters can be picked from the list
    // the next time.
    if (!m_strKey.empty()) AddSearchToHistory();
    KeepFileMask();
    m_pSearch->ApplyResults(false, true, false);
    ReleaseMarkedFiles(false, false, nullptr);
    EndModal(Msg::IdCancel);
}

// Takes most values from the shared settings, so ReadControls must have run, as it has in OnOK and
// OnCancel. Styles, font and color are read from the controls directly.
CSearchParams CSearchDlg::CaptureParams() const
{
    const CSearchSettings& s = SearchSettings();
    const CSearchDlgSettings& d = GetSearchDlgSettings();
    CSearchParams p;
    // The two keys start out equal, but they serve different ends: FillKeyList lists mainKey, and
    // RestoreParams searches with searchKey.
    p.mainKey = p.searchKey = m_strKey;
    p.fileMask = m_strFileName;
    p.searchType = d.searchType;
    p.caseSensitive = s.caseSensitive;
    p.wholeWords = s.wholeWordsOnly;
    p.lookInCaption = s.lookInCaption;
    p.lookInText = s.lookInText;
    p.passBarriers = d.passBarriers;
    p.allTopics = d.allTopics;
    p.withinFilter = m_bWithinFilter;
    p.kindWord1 = d.kindWord1;
    p.kindWord2 = d.kindWord2;
    p.styles = uint32_t(StyleBits());
    p.fontName = FontName();
    p.colorEnabled = m_pColor->GetValue();
    p.color = p.colorEnabled && m_pPalette ? m_pPalette->GetSelection() : -1;
    // Passes on the value of the entry restored last, not the state of the web cache box.
    p.webCache = m_bWebCacheHistory;
    return p;
}

void CSearchDlg::AddSearchToHistory()
{
    GetSearchHistory().Add(std::make_unique<CSearchParams>(CaptureParams()), SearchSettings().caseSensitive != 0);
    // Refilling the list can disturb the text in the edit, so the text is saved before and put
    // back after.
    const std::string text = m_pKey->GetRawText();
    FillKeyList();
    m_pKey->SetRawText(text);
}

void CSearchDlg::FillKeyList()
{
    std::vector<std::string> keys;
    // The rows must keep the order of the entries, because OnKeyListChosen finds an entry by its
    // row number.
    for (const auto& entry : GetSearchHistory().Entries()) keys.push_back(entry->mainKey);
    m_pKey->SetRawItems(keys);
}

void CSearchDlg::OnKeyListChosen()
{
    const CSearchParams* entry = GetSearchHistory().At(m_pKey->GetSelection());
    if (!entry) return;
    // Copied, so the restore does not depend on the entry staying in place in the history.
    const CSearchParams copy = *entry;
    RestoreParams(copy);
}

void CSearchDlg::RestoreParams(const CSearchParams& p)
{
    // Stays locked until all values are in place, so no report or restart can search with a mix of
    // old and new criteria.
    m_bLocked = true;
    m_pSearch->ResetWalk();
    StopWalk();
    CSearchSettings& s = SearchSettings();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    m_strKey = p.searchKey;
    m_pKey->SetRawText(p.searchKey);
    m_strFileName = p.fileMask;
    m_pFileName->SetRawText(p.fileMask);
    // Clamped because it serves as a table index: 7 becomes 5, whereas SetupEngine would have
    // turned it into 0.
    d.searchType = std::clamp(p.searchType, 0, 5);
    s.caseSensitive = p.caseSensitive;
    s.wholeWordsOnly = p.wholeWords;
    s.lookInCaption = p.lookInCaption;
    s.lookInText = p.lookInText;
    d.passBarriers = p.passBarriers;
    if (!m_bTrial) {
        m_bWithinFilter = p.withinFilter != 0;
        static_cast<wxCheckBox*>(FindWindow(IDC_WITHIN_FILTER))->SetValue(m_bWithinFilter);
    }
    d.kindWord1 = p.kindWord1;
    // The bit is put in whatever the entry holds, so an entry stored without it still gets it.
    d.kindWord2 = p.kindWord2 | kSecondWordBit;
    for (int i = 0; i < 4; ++i) m_pStyle[i]->SetValue((p.styles & kStyleBits[i]) != 0);
    m_pColor->SetValue(p.colorEnabled != 0);
    if (m_pPalette) m_pPalette->SetSelection(p.colorEnabled ? p.color : kNoColourSelection);
    // A font that is not installed here is not found, and the choice falls back to "None".
    const int font = p.fontName.empty() ? wxNOT_FOUND : m_pFont->FindString(CodePageToWx(p.fontName));
    m_pFont->SetSelection(font == wxNOT_FOUND ? 0 : font);
    // Reads the settings written above, so it has to come after them; it then fills the engine and
    // the remaining controls.
    SetupEngine();
    if (!CountItems()) return;
    ShowTotal();
    ShowDescription();
    m_pSearch->SetSearchString(m_strKey);
    // Must precede ApplyType, whose Restart returns at once while the dialog is locked. ApplyType
    // also hands the restored styles, font and color to the engine, which nothing above has done.
    m_bLocked = false;
    ApplyType(d.searchType, true);
    m_bWebCacheHistory = p.webCache;
}
