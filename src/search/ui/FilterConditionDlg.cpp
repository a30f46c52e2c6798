/*
 * Loads a filter condition into the shared search settings and the dialog's controls, lets the
 * user try it, and writes it back on OK. The constructor fills the settings under m_loan;
 * OnInitDialog then fills the lists, finds the stored base, starts the engine and applies the
 * search type. OnOK captures the condition from the engine, while OnCancel leaves it alone, and
 * both return the loan before ending the modal loop. Chosen columns are stored as GUIDs in the
 * condition and as flags in the engine's buffer.
 */
#include "search/ui/FilterConditionDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include "datafiles/AutoClose.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/ColorPalette.h"
#include "platform/ui/WxText.h"
#include "search/Filter.h"
#include "search/SearchScope.h"
#include "search/SearchSettings.h"
#include "search/ui/SearchOptionsTree.h"
#include "topics/CollData.h"

#include <wx/fontenum.h>

namespace {

constexpr uint32_t kStyleBits[4] = {0x100, 0x200, 0x400, 0x800};

// The first matching bit wins, so the order of the tests matters: 0x280 gives row 1, because 0x200
// is tested before 0x80, while 0x80 alone gives row 2. A mode with none of these bits gives row 0.
int TypeRowOf(uint16_t mode)
{
    if (mode & 0x100) return 0;
    if (mode & 0x200) return 1;
    if (mode & 0x400) return 3;
    if (mode & 0x800) return 4;
    if (mode & 0x1000) return 5;
    if (mode & 0x80) return 2;
    return 0;
}

} // namespace

CFilterConditionDlg::CFilterConditionDlg(CFilterCondition& condition, wxWindow* parent)
    : CSearchDlg(parent, IDD, "CFilterConditionDlg", true), m_condition(condition)
{
    // The member m_loan is constructed before this body runs, so the user's own values are already
    // saved when they are overwritten here.
    CSearchSettings& s = SearchSettings();
    CSearchDlgSettings& d = GetSearchDlgSettings();
    d.searchType = TypeRowOf(condition.m_nFlags);
    s.caseSensitive = (condition.m_nOptions & CFilterCondition::OPT_CASE) != 0;
    s.wholeWordsOnly = (condition.m_nOptions & CFilterCondition::OPT_WHOLE_WORDS) != 0;
    s.lookInCaption = (condition.m_nFlags & CSearchQuery::SF_CAPTIONS) != 0;
    s.lookInText = (condition.m_nFlags & CSearchQuery::SF_TEXTS) != 0;
    // The condition stores the opposite sense: with OPT_BARRIERS set, passBarriers becomes 0.
    d.passBarriers = (condition.m_nOptions & CFilterCondition::OPT_BARRIERS) == 0;
    d.kindWord1 = condition.m_dwMask1;
    d.kindWord2 = condition.m_dwMask2;
    s.color = condition.m_nColor;
    for (int i = 0; i < 4; ++i) m_pStyle[i]->SetValue((condition.m_nStyles & kStyleBits[i]) != 0);
    m_pColor->SetValue(condition.m_nColor != -1);
    m_strKey = condition.m_strSearch;
    m_strFileName = condition.m_strFileMask;
    // Stays set until OnInitDialog has started the engine.
    m_bLocked = true;
}

// Covers a dialog destroyed without passing through OnOK or OnCancel; after either of them the
// loan is already returned and this does nothing.
CFilterConditionDlg::~CFilterConditionDlg() { m_loan.Return(); }

// The condition's own base topic takes precedence over the base class's choice. It is null until
// OnInitDialog has found it, and stays null when the condition names none.
CElementData* CFilterConditionDlg::GetStartItem()
{
    return m_pStoredBase ? m_pStoredBase : CSearchDlg::GetStartItem();
}

void CFilterConditionDlg::OnInitDialog()
{
    CSearchDlgSettings& d = GetSearchDlgSettings();
    CSearchSettings& s = SearchSettings();
    d.collapsed = !d.collapsed;
    OnLessMore();
    KeepMarkedFiles(nullptr);
    SetHelpTopic(kHelpTopic);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTrialSearch(); }, IDC_TRIAL_SEARCH);

    FillFormatterCombo(*m_pKey, s.from, '\x01');
    FillFormatterCombo(*m_pFileName, s.fileMaskHistory, '\x01');
    m_pFileName->SetRawText(m_strFileName);

    m_pPalette = new CColorPalette();
    const wxRect hint = m_pHint->GetRect();
    const bool colour = m_pColor->GetValue();
    m_pPalette->Create(hint.GetLeft(), hint.GetTop(), hint.GetRight(), hint.GetBottom(), this, IDC_PALETTE, colour);
    m_pPalette->SetSelection(colour ? s.color : 17);
    m_pHint->Show(!colour);
    m_pFont->Append("None");
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    for (const wxString& face : faces) m_pFont->Append(face);
    // An empty face name, or one that is not in the list, selects row 0.
    const int font = m_condition.m_strFaceName.empty() ? wxNOT_FOUND : m_pFont->FindString(CodePageToWx(m_condition.m_strFaceName));
    m_pFont->SetSelection(font == wxNOT_FOUND ? 0 : font);

    if (CElementData* active = CElementData::CurrentElement) active->CommitPendingEdit();
    // The scope option is changed only when the stored topic is found under the root. A GUID that
    // no longer matches leaves allTopics as it was and m_pStoredBase null.
    if (!IsNullGuid(m_condition.m_BaseGuid))
        if (CElementData* root = CElementModel::GetRootFile())
            if ((m_pStoredBase = root->FindByGuid(m_condition.m_BaseGuid))) d.allTopics = 0;
    // The rest of the setup works on m_pSearch, so a failed start ends here with m_bLocked still
    // set.
    if (!StartEngine()) return;
    m_pSearch->SetFileMask(m_strFileName);
    m_bLocked = false;

    if (m_pSearch->GetMode() == 1) SelectConditionColumns();
    // Read before ApplyType runs, since afterwards the condition's styles could no longer be
    // recovered from the check boxes.
    const bool keepStyles[5] = {m_pStyle[0]->GetValue(), m_pStyle[1]->GetValue(), m_pStyle[2]->GetValue(),
                                m_pStyle[3]->GetValue(), m_pColor->GetValue()};
    ApplyType(d.searchType, false);
    // The type's handling clears the styles of types without them; the condition's stay otherwise.
    if (d.searchType == 0 || d.searchType == 1) {
        for (int i = 0; i < 4; ++i) m_pStyle[i]->SetValue(keepStyles[i]);
        m_pColor->SetValue(keepStyles[4]);
        m_pHint->Show(!keepStyles[4]);
        m_pPalette->Show(keepStyles[4]);
        ApplyStyleCriteria();
    }
    UpdateControlStates();
    ShowDescription();
}

void CFilterConditionDlg::SelectConditionColumns()
{
    CElementData* base = m_pSearch->GetBase();
    CCollectionData* database = base ? base->AsCollection() : nullptr;
    if (!database) return;
    std::vector<uint8_t>& flags = m_pSearch->GetBuffer();
    // Drops the flags the engine started with, so that only the condition's columns end up
    // selected.
    std::fill(flags.begin(), flags.end(), 0);
    const int count = database->GetChildCount(0);
    for (const GUID& guid : m_condition.m_Fields)
        for (int i = 0; i < count; ++i) {
            CElementData* column = database->GetChild(i, 0);
            if (!column || column->GetGuidRaw() != guid) continue;
            // Flags and list rows run opposite to the child order: with 5 columns, child 0 is at
            // position 4 and child 4 at position 0. CaptureColumns uses the same mirror, and the
            // two must change together.
            const int at = count - i - 1;
            if (at >= 0 && at < int(flags.size())) flags[std::size_t(at)] = 1;
            if (at >= 0 && at < int(m_pFields->GetCount())) m_pFields->SetSelection(at);
        }
    // The engine was started before these flags were set, so the search is restarted and attached
    // again.
    m_pSearch->Restart();
    base->AttachSearch(m_pSearch.get(), true);
}

// Works from the mode now in the condition, which is why OnOK calls it after CaptureFrom. The old
// list is cleared first, so a condition in another mode, or without a collection as its base, ends
// up with no columns.
void CFilterConditionDlg::CaptureColumns()
{
    m_condition.m_Fields.clear();
    if (m_condition.m_nMode != 1) return;
    CElementData* base = m_pSearch->GetBase();
    CCollectionData* database = base ? base->AsCollection() : nullptr;
    if (!database) return;
    const std::vector<uint8_t>& flags = m_pSearch->GetBuffer();
    const int count = database->GetChildCount(0);
    for (int at = 0; at < int(flags.size()) && at < count; ++at) {
        if (!flags[std::size_t(at)]) continue;
        // Mirrors the position back to the child index: with 5 columns, flag 1 belongs to child 3.
        if (CElementData* column = database->GetChild(count - at - 1, 0)) m_condition.m_Fields.push_back(column->GetGuidRaw());
    }
}

void CFilterConditionDlg::OnTrialSearch()
{
    if (!m_pSearch->IsKeyValid()) {
        m_pKey->SetFocus();
        SafeMessageBox("Search key is not valid", Msg::IconStop);
        return;
    }
    ContinueWalk();
}

void CFilterConditionDlg::OnOK()
{
    // A refusal leaves the dialog open and the condition untouched.
    if (!BeginClosingByOk())
        return;
    CSearchSettings& s = SearchSettings();
    // The history string is not among the values the loan restores, so the new entry remains after
    // the loan is returned.
    AddToHistory(*m_pKey, m_strKey, s.from, kSearchHistoryLimit);
    KeepFileMask();
    // The condition is captured from the engine and not from the controls, so the engine must have
    // the final file mask first.
    m_pSearch->SetFileMask(m_strFileName);
    m_condition.CaptureFrom(*m_pSearch);
    CaptureColumns();
    m_pSearch->ApplyResults(false, true, false);
    ReleaseMarkedFiles(false, false, nullptr);
    m_loan.Return();
    EndModal(Msg::IdOk);
}

void CFilterConditionDlg::OnCancel()
{
    // EndModal is valid only while the modal loop runs, so a cancel outside it does nothing.
    if (!IsModal()) return;
    m_bLocked = true;
    m_bClosing = true;
    // A trial walk may still be going on, so it is stopped before the results are applied and the
    // marked files released.
    StopWalk();
    m_pSearch->ApplyResults(false, true, false);
    ReleaseMarkedFiles(false, false, nullptr);
    m_loan.Return();
    EndModal(Msg::IdCancel);
}
