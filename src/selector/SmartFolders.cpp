/*
 * Keeps the program's list of smart folders: creates, edits, moves and deletes them, stores them
 * with their conditions in the settings file, and shows one by running its conditions in the
 * selector's filter mode. The list owns its folders and a folder owns its conditions, both through
 * raw pointers, so whoever takes one out must delete it or put it back. An Exchange method both
 * reads and writes; the file's mode decides the direction, and a folder's Exchange runs those of
 * its conditions. Filter records, the properties dialog and the pane come from the host behind
 * Host(). The dialog is opened without these functions holding the list lock.
 */
#include "selector/SmartFolders.h"

#include <algorithm>
#include <cstdio>

#include "datafiles/FileData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/RegularExpression.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "selector/SelectorHost.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/Undo.h"

std::vector<CFolderData*> theFolderList;
// Recursive because functions that hold it call others that take it again: DeleteFolderByName
// calls FindFolderByName and DeleteFolder.
std::recursive_mutex theFolderListLock;
// Does not own the folder; the destructor of CFolderData resets it when the active folder goes.
CFolderData* theActiveFolder = nullptr;

namespace {

using CListLock = std::lock_guard<std::recursive_mutex>;

ISmartFolderHost& Host() { return SelectorHost().smartFolders.Get(); }
void RepaintPane(bool recount) { Host().RepaintFolderPane(recount); }

// The location of a folder: the path to the item that was current, with the top and bottom line.
void ExchangeLocation(CSettingsIniFile& file, CElementData::CGuidPath& path)
{
    int top = path.topLine, bottom = path.bottomLine;
    file.ExchangeInt("TopIndex", top, -1);
    file.ExchangeInt("BottomIndex", bottom, -1);
    int size = int(path.guids.size());
    file.ExchangeInt("PathSize", size, 0);
    if (!file.IsWriteMode()) {
        path.topLine = int16_t(top);
        path.bottomLine = int16_t(bottom);
        // A count from the file is limited to 0 to 4096 before it sizes the path, so a damaged
        // value cannot ask for a huge allocation. The zero GUIDs are placeholders which the loop
        // below fills.
        path.guids.assign(std::size_t(std::clamp(size, 0, 4096)), GUID{});
    }
    char key[32];
    for (std::size_t i = 0; i < path.guids.size(); ++i) {
        std::snprintf(key, sizeof key, "CurrentUUID%d", int(i));
        file.ExchangeGuid(key, path.guids[i]);
    }
}

// Accepts exactly the names that ExchangeFolders and CFolderData::Exchange write. "Folders",
// "Folder12" and "Folder12C3" pass; "Folder", "FolderC3" and "Folder12C" fail because a run of
// digits is missing. A new kind of section name must be added here too, or its stale sections stay
// in the file.
bool IsFolderSectionName(const std::string& name)
{
    if (name == "Folders") return true;
    if (name.compare(0, 6, "Folder") != 0 || name.size() == 6) return false;
    std::size_t i = 6;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
        return i > start;
    };
    if (!digits()) return false;
    if (i == name.size()) return true;
    if (name[i] != 'C') return false;
    ++i;
    return digits() && i == name.size();
}

} // namespace

// ---- Conditions ----------------------------------------------------------------------------------

CFolderCondition::CFolderCondition(const CFolderCondition& other)
    : m_pFilter(other.m_pFilter ? other.m_pFilter->Copy() : nullptr), m_FromDate(other.m_FromDate),
      m_ToDate(other.m_ToDate), m_nMode(other.m_nMode), m_nKindState(other.m_nKindState)
{
}

CFolderCondition::~CFolderCondition()
{
    m_nKindState &= uint8_t(~KIND_MASK);
    m_pFilter.reset();
}

void CFolderCondition::SetType(int kind, unsigned command)
{
    // Replaces the kind and keeps the enabled bit: state 10 (enabled, kind 2) with kind 1 gives
    // (10 & ~7) | 1 = 9. An existing filter record survives when the kind stays a search, and then
    // the command is not used.
    m_nKindState = uint8_t((m_nKindState & ~KIND_MASK) | (kind & KIND_MASK));
    if (kind != KIND_SEARCH)
        m_pFilter.reset();
    else if (!m_pFilter)
        m_pFilter = Host().MakeFilterRecord(command);
}

void CFolderCondition::Exchange(CSettingsIniFile& file, const char* section)
{
    // A null or empty section means the one already selected. When reading, a missing section
    // leaves the condition as it was.
    if (section && *section) {
        if (!file.IsWriteMode() && !file.HasSection(section)) return;
        file.SelectSection(section);
    }
    uint8_t flags = m_nKindState;
    file.ExchangeByte("Flags", flags, 0);
    uint16_t mode = m_nMode;
    file.ExchangeWord("OpMode", mode, 0);
    if (!file.IsWriteMode()) {
        // Unknown bits from the file are dropped here. A section without "Flags" reads as 0, which
        // is a disabled condition of no kind, unlike a newly constructed one, which is enabled.
        m_nKindState = uint8_t(flags & (KIND_MASK | ENABLED));
        m_nMode = uint16_t(mode & OP_MASK);
    }
    const int kind = GetKind();
    // The dates are stored only for these two kinds, so a condition of another kind loses them
    // over a save and load.
    if (kind == 2 || kind == 3) {
        unsigned from = m_FromDate.GetTime(), to = m_ToDate.GetTime();
        file.ExchangeUInt("FromDate", from, 0);
        file.ExchangeUInt("ToDate", to, 0);
        if (!file.IsWriteMode()) {
            m_FromDate = CTime(from);
            m_ToDate = CTime(to);
        }
    } else if (kind == KIND_SEARCH) {
        // The record must exist before its keys can be read into it. The host may answer null, and
        // then the search keys are passed over.
        if (!file.IsWriteMode() && !m_pFilter) m_pFilter = Host().MakeFilterRecord(0);
        if (m_pFilter) m_pFilter->Exchange(file, "");
    }
}

bool CFolderCondition::Edit(wxWindow* parent, POINT point)
{
    if (GetKind() != KIND_SEARCH || !m_pFilter) return false;
    return m_pFilter->Edit(parent, point);
}

void CFolderCondition::Describe(std::string& out) const
{
    // OR is tested first, so it wins if both bits are set. Mode 6 (OR and NOT) gives "[OR] [NOT] "
    // followed by the filter's own text.
    if (m_nMode & OP_OR)
        out += "[OR] ";
    else if (m_nMode & OP_AND)
        out += "[AND] ";
    if (m_nMode & OP_NOT) out += "[NOT] ";
    if (GetKind() == KIND_SEARCH && m_pFilter) m_pFilter->Describe(out);
}

void CFolderCondition::SetOr()
{
    if (m_nMode & OP_OR) return;
    // Drops AND and keeps NOT: mode 5 becomes 6.
    m_nMode = uint16_t((m_nMode & OP_NOT) | OP_OR);
}

void CFolderCondition::SetAnd()
{
    m_nMode = uint16_t((m_nMode & OP_NOT) | OP_AND);
}

void CFolderCondition::SetNot(bool on)
{
    m_nMode = uint16_t(on ? m_nMode | OP_NOT : m_nMode & ~OP_NOT);
}

// ---- Folders -------------------------------------------------------------------------------------

CFolderData::~CFolderData()
{
    DeleteConditions();
    // Keeps the global pointer from outliving the folder, whichever function deletes it.
    if (theActiveFolder == this) theActiveFolder = nullptr;
}

void CFolderData::DeleteConditions()
{
    for (CFolderCondition* condition : *this) delete condition;
    clear();
}

void CFolderData::Exchange(CSettingsIniFile& file, const char* section)
{
    if (!file.IsWriteMode() && !file.HasSection(section)) return;
    file.SelectSection(section);
    file.ExchangeString("Name", m_strName, "");
    ExchangeLocation(file, m_Location);
    file.SelectSection(section);
    int count = int(size());
    file.ExchangeInt("NumberOfConditions", count, 0);
    if (!file.IsWriteMode()) {
        // Reading replaces the conditions, so the old ones are deleted before the new ones are
        // appended.
        DeleteConditions();
        count = std::clamp(count, 0, 10000);
    }
    char name[300];
    for (int j = 0; j < count; ++j) {
        // Condition 2 of section "Folder3" goes to "Folder3C2", a form IsFolderSectionName has to
        // recognise.
        std::snprintf(name, sizeof name, "%sC%d", section, j);
        if (file.IsWriteMode()) {
            (*this)[std::size_t(j)]->Exchange(file, name);
        } else {
            auto condition = std::make_unique<CFolderCondition>();
            // If the numbered section is missing, the condition keeps its defaults and is still
            // added, so later conditions keep their positions. ActivateFolder skips it because its
            // kind is not a search.
            condition->Exchange(file, name);
            push_back(condition.release());
        }
    }
}

bool CFolderData::EditProperties(bool isNew)
{
    const std::string before = m_strName;
    if (!Host().EditFolderProperties(*this, isNew)) return false;
    // Items and undo records refer to a folder by name, so a rename has to reach them as well. An
    // empty old name, as a folder has when CreateFolder opens the dialog, has nothing to carry
    // over.
    if (!before.empty() && before != m_strName) {
        if (CElementData* root = CElementModel::GetRootFile()) root->RenameFolder(before, m_strName);
        RenameFolderInUndoRecords(m_strName, before);
    }
    return true;
}

// ---- The list ------------------------------------------------------------------------------------

int FindFolderByName(const std::string& name, int skip)
{
    CListLock lock(theFolderListLock);
    // The index in skip is left out of the comparison, so a folder can be checked for a duplicate
    // name without finding itself; -1 skips none.
    for (std::size_t i = 0; i < theFolderList.size(); ++i)
        if (int(i) != skip && theFolderList[i]->m_strName == name) return int(i);
    return -1;
}

int IndexOfFolder(const CFolderData* folder)
{
    CListLock lock(theFolderListLock);
    auto it = std::find(theFolderList.begin(), theFolderList.end(), folder);
    return it == theFolderList.end() ? -1 : int(it - theFolderList.begin());
}

void GetFolderNames(std::string& out)
{
    CListLock lock(theFolderListLock);
    out.clear();
    for (std::size_t i = 0; i < theFolderList.size(); ++i) {
        // The separator stands between names, not after the last: two folders A and B give A,
        // \x01, B. CreateFoldersFromNames splits at the same character.
        if (i) out += '\x01';
        out += theFolderList[i]->m_strName;
    }
}

int CreateFolder(int index)
{
    {
        CListLock lock(theFolderListLock);
        if (index < -1 || index > int(theFolderList.size())) return -1;
    }
    auto folder = std::make_unique<CFolderData>();
    // The folder joins the list only after the dialog is confirmed; on cancel the unique_ptr
    // deletes it.
    if (!folder->EditProperties(true)) return -1;
    CListLock lock(theFolderListLock);
    // The index is checked again because the list may have changed while the dialog was open
    // without the lock. Only now is -1 turned into the current end.
    if (index < -1 || index > int(theFolderList.size())) return -1;
    if (index == -1) index = int(theFolderList.size());
    theFolderList.insert(theFolderList.begin() + index, folder.release());
    RepaintPane(true);
    return index;
}

int AddFolderByName(const std::string& name, int index)
{
    // Unlike CreateFolder, this shows no dialog and does not repaint the pane; it does not look
    // for an existing folder of the same name either.
    CListLock lock(theFolderListLock);
    if (index < -1 || index > int(theFolderList.size())) return -1;
    if (index == -1) index = int(theFolderList.size());
    theFolderList.insert(theFolderList.begin() + index, new CFolderData(name));
    return index;
}

bool EditFolder(int index)
{
    CFolderData* folder = nullptr;
    {
        CListLock lock(theFolderListLock);
        if (index < 0 || index >= int(theFolderList.size())) return false;
        folder = theFolderList[std::size_t(index)];
    }
    if (!folder->EditProperties(false)) return false;
    // Editing leaves the list's length and order alone, so the pane repaints without counting
    // members again.
    RepaintPane(false);
    return true;
}

int DeleteFolder(int index, bool removeFromItems)
{
    std::string name;
    {
        CListLock lock(theFolderListLock);
        if (index < 0 || index >= int(theFolderList.size())) return 0;
        CFolderData* folder = theFolderList[std::size_t(index)];
        // The name is copied first because it is still needed after the folder has been deleted.
        name = folder->m_strName;
        theFolderList.erase(theFolderList.begin() + index);
        delete folder;
    }
    if (removeFromItems) {
        // Without this step the items keep the name in their folder lists, and a later folder of
        // the same name would find them as members.
        if (CElementData* root = CElementModel::GetRootFile()) root->RemoveFromFolders(name + '\x01');
        RemoveFolderInUndoRecords(name);
    }
    RepaintPane(true);
    return 1;
}

void DeleteFolderByName(const std::string& name, bool removeFromItems)
{
    CListLock lock(theFolderListLock);
    const int index = FindFolderByName(name, -1);
    if (index >= 0) {
        DeleteFolder(index, removeFromItems);
        return;
    }
    // No folder has this name, but items and undo records may still carry it, so they are cleaned
    // up all the same.
    if (!removeFromItems) return;
    if (CElementData* root = CElementModel::GetRootFile()) root->RemoveFromFolders(name + '\x01');
    RemoveFolderInUndoRecords(name);
    RepaintPane(true);
}

bool MoveFolder(int from, int to)
{
    CListLock lock(theFolderListLock);
    const int count = int(theFolderList.size());
    // The target is a gap in the list before the move, from 0 to count; larger values mean the
    // end.
    to = std::min(to, count);
    if (from < 0 || from >= count || to < 0 || from == to) return false;
    CFolderData* folder = theFolderList[std::size_t(from)];
    theFolderList.erase(theFolderList.begin() + from);
    // Taking the folder out shifts later gaps down by one. In A, B, C, moving 0 to gap 2 leaves B,
    // C, lowers the target to 1 and gives B, A, C.
    if (to > from) --to;
    theFolderList.insert(theFolderList.begin() + to, folder);
    RepaintPane(true);
    return true;
}

void DeleteAllFolders()
{
    CListLock lock(theFolderListLock);
    // Each destructor also checks theActiveFolder, so no active folder from the list remains
    // afterwards.
    for (CFolderData* folder : theFolderList) delete folder;
    theFolderList.clear();
}

void CreateFoldersFromNames(const std::string& names)
{
    CListLock lock(theFolderListLock);
    DeleteAllFolders();
    std::size_t at = 0;
    // Empty and repeated names are dropped: A, \x01, \x01, B, \x01, A gives the folders A and B.
    // The last name needs no separator, since the end of the string closes it and moves the
    // position past the size, which ends the loop.
    while (at <= names.size()) {
        std::size_t end = names.find('\x01', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        if (!name.empty() && FindFolderByName(name, -1) < 0) theFolderList.push_back(new CFolderData(name));
        at = end + 1;
    }
}

int ExchangeFolders(CSettingsIniFile& file, const CSettingsIniFile* previous)
{
    CListLock lock(theFolderListLock);
    const bool writing = file.IsWriteMode();
    if (!writing) {
        // The list is emptied before the section is looked for, so a file without "Folders" leaves
        // no folders behind.
        DeleteAllFolders();
        if (!file.HasSection("Folders")) return 0;
    } else if (previous) {
        // The sections are written whole: an earlier run's extra folders and conditions go.
        for (const std::string& name : previous->GetSectionNames())
            if (IsFolderSectionName(name)) file.MarkSectionExchanged(name.c_str());
    }
    file.SelectSection("Folders");
    int count = int(theFolderList.size());
    // The count is written even when it is 0 (its default is -1).
    file.ExchangeInt("NumberOfFolders", count, -1);
    int active = writing ? IndexOfFolder(theActiveFolder) : -1;
    file.ExchangeInt("ActiveFolder", active, -1);
    // A missing count reads as -1 and becomes 0 here; the upper limit bounds the loop for a
    // damaged file.
    if (!writing) count = std::clamp(count, 0, 10000);
    char section[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(section, sizeof section, "Folder%d", i);
        if (writing) {
            theFolderList[std::size_t(i)]->Exchange(file, section);
            continue;
        }
        if (!file.HasSection(section)) continue;
        auto folder = std::make_unique<CFolderData>();
        folder->Exchange(file, section);
        // The active folder is matched by section number, not by list position. With "Folder1"
        // missing and the active number 2, "Folder2" lands at position 1 and is still the active
        // one.
        if (i == active) theActiveFolder = folder.get();
        theFolderList.push_back(folder.release());
    }
    return 1;
}

// ---- Activation ----------------------------------------------------------------------------------

bool IsActiveFilterList(const CFolderData* folder)
{
    // Being the active folder is not enough, since theActiveFolder can stay set while filter mode
    // is off.
    return folder && folder == theActiveFolder && ElementsHost().application.Get().IsFilterModeOn();
}

void ActivateFolderFilter(CFolderData* folder)
{
    // Only records the folder and passes its name to the root file, or an empty name for null; the
    // search itself is run by ActivateFolder.
    theActiveFolder = folder;
    CElementData* root = CElementModel::GetRootFile();
    if (CFileData* file = root ? root->AsFile() : nullptr)
        if (auto* rootFile = dynamic_cast<CRootFileData*>(file)) rootFile->SetContextFolder(folder ? folder->m_strName : "");
}

namespace {
// A counter rather than a flag, so that a nested activation does not end the outer one's state.
int g_activating = 0;
}

bool IsActivatingFolder() { return g_activating > 0; }

bool ActivateFolder(CFolderData* folder, CElementData* scope)
{
    if (!folder) return false;
    // The destructor lowers the counter on every way out of the function, including an exception.
    struct CActivating
    {
        CActivating() { ++g_activating; }
        ~CActivating() { --g_activating; }
    } activating;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    selector.LockSelectorRedraw(true);
    CElementData* root = CElementModel::GetRootFile();
    CElementData* start = scope ? scope : root;
    if (start) start->IsInFolderNamed(folder->m_strName, false);
    g_regExpForView.Clear();
    EnterFilterMode(true, true, false);
    // While the conditions run no folder is the active one, so IsActiveFilterList answers false;
    // the folder is set again once they are done.
    ActivateFolderFilter(nullptr);
    bool shown = true;

    // Done once before the loop and not per condition, so an answer given during one condition
    // still holds for the next.
    ResetSearchPasswordAnswers();
    CRegularExpression collected;
    for (CFolderCondition* condition : *folder) {
        if (!condition->IsEnabled()) continue;
        if (condition->GetKind() != CFolderCondition::KIND_SEARCH || !condition->GetFilter()) {
            TraceOut("ActivateFolder: a condition of kind %d is skipped\n", condition->GetKind());
            continue;
        }
        // Conditions run in list order, and each combines its hits with the marks left so far, so
        // the order can change the result. Terms are gathered only from searches that ran.
        if (condition->GetFilter()->Evaluate(condition->GetMode(), scope)) collected.AppendTermsFrom(g_regExpForView);
    }
    // Puts the terms of all the searches that ran back together, instead of leaving what the last
    // one set.
    if (!collected.GetTerms().empty()) g_regExpForView = collected;

    if (shown) {
        ActivateFolderFilter(folder);
        RepaintPane(false);
        // Goes back to the item that was current in this folder; with no stored path, or one that
        // no longer leads to an item, the first filtered item is selected.
        if (folder->m_Location.guids.empty() || !folder->m_Location.Restore()) SelectFirstFilteredItem();
    }
    selector.RefreshOutline();
    selector.LockSelectorRedraw(false);
    return shown;
}

bool ActivateFolderNamed(const std::string& name, CElementData* scope)
{
    CFolderData* folder = nullptr;
    {
        CListLock lock(theFolderListLock);
        const int index = FindFolderByName(name, -1);
        // False here means that no folder has the name; the selector and its filter are then left
        // untouched.
        if (index < 0) return false;
        folder = theFolderList[std::size_t(index)];
    }
    return ActivateFolder(folder, scope);
}
