// The status bar's position, size and state indicators, brought up to date when the program
// is idle.
#include "app/Indicators.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "document/DocData.h"
#include "document/DocViewIface.h"
#include "elements/ElementsHost.h"
#include "platform/Types.h"
#include "topics/CollData.h"

namespace {

constexpr int kWorkspacePane = 2;

CPositionInput PositionOf(CElementData* current, const std::vector<CElementData*>& selected)
{
    CPositionInput input;
    CCollectionData* topic = current ? current->GetParent() : nullptr;
    if (selected.size() > 1) {
        input.multiSelection = true;
        input.selectedLines = static_cast<int>(selected.size());
        input.count = topic ? topic->GetChildCount(1) : 0;
        return input;
    }
    if (current && !topic) {
        input.root = true;
        return input;
    }
    if (!topic)
        return input;
    const int count = topic->GetChildCount(1);
    const int index = topic->IndexOf(current, 1);
    // An item that is no line of its parent's children (a database's record) has no position.
    if (index < 0 || index >= count)
        return input;
    input.inTopic = true;
    input.count = count;
    // Index 0 is the topic's bottom line.
    input.position = count - index;
    return input;
}

void AddSizeOf(CElementData* item, CSizeInput& input)
{
    const std::int64_t size = item->GetArchiveSize();
    input.size += size;
    input.anySizeZero = input.anySizeZero || size == 0;
    if (!item->GetExternalFilePath().empty()) {
        input.external = true;
        input.externalSize += item->GetExternalFileSize();
    }
}

bool IsBeingSaved(CElementData* item)
{
    CFileData* file = item->AsFile() ? item->AsFile() : item->GetFileData();
    return file && file->GetState() == FileState::Saving;
}

// What the indicator needs to know whether a size is due; the sizes come from AddSizes.
CSizeInput SizeOf(CElementData* current, const std::vector<CElementData*>& selected)
{
    CSizeInput input;
    input.item = current;
    if (!current)
        return input;
    // Asked now, the size would wait for the saving thread's locks on the user-interface thread.
    input.beingSaved = IsBeingSaved(current);
    for (CElementData* item : selected)
        input.beingSaved = input.beingSaved || IsBeingSaved(item);
    if (input.beingSaved)
        return input;
    if (CCollectionData* topic = current->AsCollection()) {
        input.topic = true;
        input.subtreeCount = topic->GetSubtreeCount();
    }
    return input;
}

void AddSizes(CElementData* current, const std::vector<CElementData*>& selected, CSizeInput& input)
{
    if (!current || input.beingSaved)
        return;
    const bool edited = GetDocumentInEditMode() == current;
    if (selected.size() > 1 && !edited)
        for (CElementData* item : selected)
            AddSizeOf(item, input);
    else
        AddSizeOf(current, input);
}

std::string StateWord()
{
    IElementHost& host = ElementsHost().application.Get();
    if (host.GetActivePane() != kWorkspacePane)
        return host.IsFilterModeOn() ? "FILT" : "ALL";
    CDocData* note = GetDocumentInEditMode();
    if (!note)
        return std::string();
    IDocEditHost& edit = DocumentHost().editor.Get();
    return GetEditModeIndicator(edit.IsActiveElementReadOnly(), edit.GetEscState(note) > 0);
}

} // namespace

void CMainFrame::SetSelectionSource(std::function<std::vector<CElementData*>()> source)
{
    m_selection = std::move(source);
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (IsStartupFinished() && m_statusBar && !IsBeingDeleted())
        UpdateIndicators();
    if (IsStartupFinished() && !IsBeingDeleted()) {
        RefreshTemplatesMenu();
        RefreshEMailMenu();
        UpdateItemToolBar(true);
    }
}

void CMainFrame::UpdateIndicators()
{
    CElementData* current = CElementData::CurrentElement;
    const std::vector<CElementData*> selected = m_selection ? m_selection() : std::vector<CElementData*>();

    const CIndicatorUpdate position = m_indicators->Position(PositionOf(current, selected));
    if (m_statusBar->GetPaneTip(PANE_POSITION) != position.tip)
        m_statusBar->SetPaneTip(PANE_POSITION, position.tip);
    if (position.text && position.fit)
        m_statusBar->SetPaneTextAndFit(PANE_POSITION, *position.text);
    else if (position.text)
        m_statusBar->SetPaneText(PANE_POSITION, *position.text);

    // The size of a big topic walks its subtree: measured only when the indicator shows it, so
    // that a new current item (the root at start-up) is shown before its size is counted.
    const std::uint64_t now = GetTickCount();
    CSizeInput sizes = SizeOf(current, selected);
    if (m_indicators->IsSizeDue(sizes, now))
        AddSizes(current, selected, sizes);
    if (const std::optional<std::string> size = m_indicators->Size(sizes, now)) {
        if (size->empty())
            m_statusBar->SetPaneText(PANE_SIZE, *size);
        else
            m_statusBar->SetPaneTextAndFit(PANE_SIZE, *size);
    }

    const std::string word = StateWord();
    const char* tip = word.empty() ? "State indicator."
                                   : "Selector mode: FILT =  only filtered items, ALL = full Selector contents.";
    if (m_statusBar->GetPaneTip(PANE_STATE) != tip)
        m_statusBar->SetPaneTip(PANE_STATE, tip);
    if (!word.empty())
        if (const std::optional<std::string> state = m_indicators->State(word))
            m_statusBar->SetPaneText(PANE_STATE, *state);
}
