/*
 * A stored condition is captured from a live search, moved through an ini section, run again later
 * and put into words for display. CaptureFrom copies the criteria of a CSearch into plain fields,
 * ExchangeSettings reads or writes those fields through one sequence of calls, and Apply builds a
 * new CSearch from them. For storing, describing and editing, m_nCommand picks the kind: non-zero
 * is a filter-all command, zero a saved search. The base is kept as a GUID and looked up by
 * FindBase at each use, so a condition holds no pointer to an element.
 */
#include "search/Filter.h"

#include <cstdio>

#include "datafiles/AutoClose.h"
#include "datafiles/FileData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "search/Search.h"
#include "search/SearchFiles.h"
#include "search/SearchHost.h"
#include "topics/CollData.h"

namespace {

struct CCommandName
{
    unsigned command;
    const char* name;
};

// The names are worded to follow "Filter all ", so 1212 reads "Filter all open Files". A row added
// here reaches both FilterCommandName and FilterCommandIds.
constexpr CCommandName kFilterCommands[] = {
    {1200, "Deliveries"},
    {1211, "Files"},
    {1212, "open Files"},
    {1213, "Pinups"},
    {1214, "Calendars"},
    {1215, "Databases"},
    {1216, "Objects"},
    {1217, "Recycle Bins"},
    {1218, "Attachments"},
    {1219, "Grids in Workspace"},
    {1220, "Reports"},
    {1235, "Ambiguous"},
    {1237, "Syncbases"},
    {1241, "not Ambiguous"},
    {1261, "E-Mail Filters"},
    {1291, "Templates"},
    {1294, "Todo items"},
    {1296, "Form Replies"},
    {1297, "Data Sources"},
    {1298, "Read-Only items"},
    {1299, "Images"},
    {1300, "File Links and File Managers"},
    {1327, "Newsgroups"},
    {1379, "items with Tickler"},
    {1416, "Local Mails"},
    {1420, "Default Templates"},
    {1422, "items with Checkmark"},
    {1423, "Search Barriers"},
    {1461, "Web Pages"},
    {61495, "Grids in Selector"},
    {61521, "received E-Mails"},
    {61522, "sent E-Mails"},
    {61523, "ready to send E-Mails"},
    {61535, "Spam Filters"},
    {61538, "unsuccessfully sent E-Mails"},
    {61541, "E-Mails"},
};

// Turns the stored GUID back into an element, looking only inside the scope if there is one, else
// from the root file. A null GUID means the root file itself, so with a scope it finds nothing.
CElementData* FindBase(const GUID& guid, CElementData* scope)
{
    CElementData* within = scope ? scope : CElementModel::GetRootFile();
    if (!within) return nullptr;
    if (IsNullGuid(guid)) return scope ? nullptr : within;
    return within->FindByGuid(guid);
}

} // namespace

// The result points at a string literal of the table and needs no freeing. Callers must handle
// null, as GetDescription does.
const char* FilterCommandName(unsigned command)
{
    for (const CCommandName& row : kFilterCommands)
        if (row.command == command) return row.name;
    return nullptr;
}

std::vector<unsigned> FilterCommandIds()
{
    std::vector<unsigned> ids;
    for (const CCommandName& row : kFilterCommands) ids.push_back(row.command);
    return ids;
}

CFilterCondition::CFilterCondition(unsigned command) { ResetTo(command); }

CFilterCondition::CFilterCondition(const CFilterCondition& other)
    : CFilterRecord(), m_nCommand(other.m_nCommand), m_strSearch(other.m_strSearch),
      m_strFileMask(other.m_strFileMask), m_BaseGuid(other.m_BaseGuid), m_nStyles(other.m_nStyles),
      m_strFaceName(other.m_strFaceName), m_nColor(other.m_nColor), m_dwMask1(other.m_dwMask1),
      m_dwMask2(other.m_dwMask2), m_nMode(other.m_nMode), m_nFlags(other.m_nFlags), m_nOptions(other.m_nOptions)
{
    // The field list has a meaning in mode 1 only; in other modes the copy starts with an empty
    // one.
    if (m_nMode == 1) m_Fields = other.m_Fields;
}

// Puts every member back to its default, so the constructor and CaptureFrom start from the same
// state. The two masks have no initializer in the class and get their first value here.
void CFilterCondition::ResetTo(unsigned command)
{
    m_BaseGuid = GUID{};
    m_nOptions = OPT_BASE_FIRST | OPT_BARRIERS;
    m_strSearch.clear();
    m_strFileMask.clear();
    m_nFlags = 0x6100;
    m_dwMask1 = CSearchQuery::kDefaultMask1;
    m_dwMask2 = CSearchQuery::kDefaultMask2;
    m_nStyles = 0;
    m_strFaceName.clear();
    m_nColor = -1;
    m_nMode = 0;
    m_Fields.clear();
    m_nCommand = command;
}

void CFilterCondition::CaptureFrom(CSearch& search)
{
    ResetTo(0);
    if (CElementData* base = search.GetBase()) {
        // The base is stored by GUID only, so an element without one gets a new one now; otherwise
        // it could not be found again.
        if (IsNullGuid(base->GetGuidRaw())) base->SetGuidRaw(CreateGuid());
        // The root file is left as a null GUID, which FindBase resolves to whatever the root file
        // is when the condition is used.
        if (base != CElementModel::GetRootFile()) m_BaseGuid = base->GetGuidRaw();
    }
    // Built from zero, not from the defaults of ResetTo: those have barriers and base-first on,
    // and or-ing into them could never record that the search had them off.
    uint32_t options = 0;
    if (search.IsBaseFirst()) options |= OPT_BASE_FIRST;
    if (search.IsCaseSensitive()) options |= OPT_CASE;
    if (search.IsWholeWords()) options |= OPT_WHOLE_WORDS;
    if (search.RespectsBarriers()) options |= OPT_BARRIERS;
    m_nOptions = options;
    m_strSearch = search.GetSearchString();
    m_strFileMask = search.GetFileMask();
    m_nFlags = search.GetFlags();
    m_dwMask1 = search.GetTypeMask1();
    m_dwMask2 = search.GetTypeMask2();
    m_nStyles = search.GetStyles();
    m_strFaceName = search.GetFaceName();
    m_nColor = search.GetColor();
    m_nMode = search.GetMode();
    // Field by field searches of databases keep their columns; no item kind here switches a
    // search to that mode yet, so the list stays empty.
}

// One sequence of calls serves both directions, so a key keeps the same name and default for
// reading and writing. Values packed or held in another type go through a local that is copied
// back afterwards.
void CFilterCondition::ExchangeSettings(CSettingsIniFile& file, const char* section)
{
    const bool writing = file.IsWriteMode();
    if (section && *section) {
        // Reading from a section that does not exist leaves the condition as it was. When writing,
        // the section may well be new, so it is not checked.
        if (!writing && !file.HasSection(section)) return;
        file.SelectSection(section);
    }
    file.ExchangeUInt("Command", m_nCommand, 0);
    // For a filter-all command the number is the whole record; the search criteria are neither
    // written nor read.
    if (m_nCommand != 0) return;
    file.ExchangeGuid("SearchBaseUUID", m_BaseGuid);
    file.ExchangeString("SearchString", m_strSearch, "");
    file.ExchangeString("FileMask", m_strFileMask, "");
    file.ExchangeDWord("Styles", m_nStyles, 0);
    file.ExchangeString("FontName", m_strFaceName, "");
    int color = m_nColor;
    file.ExchangeInt("Color", color, -1);
    m_nColor = color;
    file.ExchangeDWord("Options1", m_dwMask1, CSearchQuery::kDefaultMask1);
    file.ExchangeDWord("Options2", m_dwMask2, CSearchQuery::kDefaultMask2);
    // Two members share one value: the flags take bits 0 to 15 and the four option bits 16 to 19.
    // Flags 0x6100 with barriers (0x4) and base first (0x8) give 0x000C6100. A fifth option would
    // not fit the 0xF mask, which must then change here and in the reading below.
    uint32_t params = uint32_t(m_nFlags) | ((m_nOptions & 0xF) << 16);
    file.ExchangeDWord("Params", params, 0);
    if (!writing) {
        m_nFlags = uint16_t(params & 0xFFFF);
        m_nOptions = (params >> 16) & 0xF;
    }
    int mode = m_nMode;
    file.ExchangeInt("SearchMode", mode, 0);
    m_nMode = mode;
    if (m_nMode != 1) return;
    int count = int(m_Fields.size());
    file.ExchangeInt("FieldCount", count, 0);
    if (!writing) {
        m_Fields.clear();
        // The count comes from the file, so it is bounded before it drives the loop: -5 becomes 0,
        // and nothing above 100000 is tried.
        count = std::max(0, std::min(count, 100000));
    }
    char key[32];
    std::vector<GUID> fields;
    for (int i = 0; i < count; ++i) {
        std::snprintf(key, sizeof key, "Field%d", i);
        GUID guid = writing ? m_Fields[std::size_t(i)] : GUID{};
        file.ExchangeGuid(key, guid);
        // Entries that are missing or null are dropped, so the list read can be shorter than
        // FieldCount.
        if (!writing && !IsNullGuid(guid)) fields.push_back(guid);
    }
    if (!writing) m_Fields = std::move(fields);
}

// Runs the saved criteria as a new search and puts the result into the filter marks as combine
// asks. Returns false if there is no base to search or the preparation was broken off.
bool CFilterCondition::Apply(int combine, CElementData* scope)
{
    CElementData* base = FindBase(m_BaseGuid, scope);
    if (!base) {
        // Within a scope, a base that is not found there ends the matter. Without one, the search
        // falls back to the whole root file, so a condition whose base was deleted still runs.
        if (scope) return false;
        base = CElementModel::GetRootFile();
        if (!base) return false;
    }
    // A condition applied on its own is a search of its own: the earlier answers are forgotten.
    if (!IsActivatingFolder()) ResetSearchPasswordAnswers();
    CSearch search(base, nullptr);
    CSearchFileScope files(scope);
    search.SetCaseSensitive((m_nOptions & OPT_CASE) != 0);
    search.SetWholeWords((m_nOptions & OPT_WHOLE_WORDS) != 0);
    search.SetTypeMasks(m_dwMask1, m_dwMask2);
    search.SetStyleCriteria(m_nStyles, m_strFaceName, m_nColor);
    search.SetBase(base);
    search.SetBaseFirst((m_nOptions & OPT_BASE_FIRST) != 0);
    search.SetRespectBarriers((m_nOptions & OPT_BARRIERS) != 0);
    // m_nFlags carries both where to look and the type of search; each part is masked out for its
    // own setter, here and at SetSearchType.
    search.SetLookIn(m_nFlags & (CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS));
    if (combine & (CSearchQuery::SF_WITHIN | CSearchQuery::SF_ADD)) {
        search.ClearMarks();
        search.SetCombine(combine & (CSearchQuery::SF_WITHIN | CSearchQuery::SF_ADD));
    }
    search.SetCombine(combine & CSearchQuery::SF_INVERT);
    search.SetSearchString(m_strSearch);
    search.SetSearchType(m_nFlags & CSearchQuery::SF_TYPE_MASK);

    IFilterConditionEditor& editor = SearchHost().filterEditor.Get();
    editor.ShowPreparing(true, "Preparing... Press ESC to abort");
    // The result is tested only after the notice has been taken down, so it disappears whether the
    // preparation finished or was aborted. A negative value means aborted.
    const int prepared = base->SearchStep(&search, false);
    editor.ShowPreparing(false, nullptr);
    const bool applied = prepared >= 0;
    if (applied) {
        search.Restart();
        search.Start(true, false);
        search.ApplyResults(true, true, (combine & CSearchQuery::SF_ADD) != 0);
    } else {
        // An aborted run still goes through ApplyResults, with its first argument false and
        // without the add flag.
        search.ApplyResults(false, true, false);
    }
    // The file scope learns the outcome last, after the results have been applied.
    files.Release(applied);
    return applied;
}

// Appends to out and does not clear it. A saved search for abc of type Exact, with a style set,
// reads: base caption, then : Exact: "abc" + Attributes...
void CFilterCondition::GetDescription(std::string& out) const
{
    if (m_nCommand != 0) {
        out += "Filter all ";
        if (const char* name = FilterCommandName(m_nCommand)) {
            out += name;
        } else {
            ASSERT_FAILED();
            out += "Unknown command";
        }
        return;
    }
    CElementData* base = FindBase(m_BaseGuid, nullptr);
    // Same fallback as in Apply without a scope, so the text names the base that would really be
    // searched.
    if (!base) base = CElementModel::GetRootFile();
    if (base) out += base->GetCaption();
    out += ": ";
    // Any one of style, face name or colour counts; a colour of -1 means none was asked for.
    const bool attributes = m_nStyles != 0 || !m_strFaceName.empty() || m_nColor != -1;
    if (m_strSearch.empty()) {
        out += attributes ? "Search for Attributes..." : "Search for Certain item types";
        return;
    }
    static constexpr struct {
        uint16_t bit;
        const char* word;
    } kTypes[] = {{CSearchQuery::SF_EXACT, "Exact"},  {CSearchQuery::SF_NEURAL, "Neural"},
                  {CSearchQuery::SF_REGEXP, "Boolean"}, {CSearchQuery::SF_SIZE, "Size"},
                  {CSearchQuery::SF_DATES, "Date"},    {CSearchQuery::SF_MODDATE, "Modified"}};
    // The first bit set in table order wins, so at most one type word is shown.
    for (const auto& type : kTypes)
        if (m_nFlags & type.bit) {
            out += type.word;
            break;
        }
    out += ": \"";
    out += m_strSearch;
    out += '"';
    if (attributes) out += " + Attributes...";
}

// A condition keeps its kind when edited: a command can only be exchanged for another command, and
// a saved search goes to the dialog.
bool CFilterCondition::Edit(wxWindow* parent, POINT point)
{
    IFilterConditionEditor& editor = SearchHost().filterEditor.Get();
    if (m_nCommand != 0) {
        const unsigned chosen = editor.ChooseFilterCommand(parent, point);
        // Zero means nothing was chosen; the old command stays and the caller learns that nothing
        // changed.
        if (!chosen) return false;
        m_nCommand = chosen;
        return true;
    }
    return editor.EditFilterCondition(parent, *this);
}
