#include "commands/ItemViewCommands.h"

#include <vector>

#include "commands/CommandsHost.h"
#include "commands/FileViewCommands.h"
#include "commands/SelectionOps.h"
#include "commands/TopicViewCommands.h"
#include "datafiles/FileData.h"
#include "elements/ElemData.h"
#include "views/ItemFind.h"

namespace {

bool IsSelectionCommand(int command)
{
    return IsTextStyleCommand(command) || command == ItemCmd::ReadOnly || command == ItemCmd::PinUp ||
           (command >= ItemCmd::BackgroundFirst && command <= ItemCmd::BackgroundLast);
}

// With several lines selected these commands act on all of them; a background colour from an
// item's right-click menu stays the item's own.
bool RunOnSelection(int command)
{
    if (!HasMultiSelection() || !IsSelectionCommand(command))
        return false;
    const CCommandScope scope = GetCommandScope();
    if (IsTextStyleCommand(command))
        return ApplyStyleToSelection(scope, command);
    if (command == ItemCmd::ReadOnly || command == ItemCmd::PinUp)
        return ToggleAttributeOnSelection(scope, command);
    return SetSelectionBackgroundColor(scope, command);
}

bool UpdateOnSelection(int command, CItemCommandState& state)
{
    if (!HasMultiSelection() || !IsSelectionCommand(command))
        return false;
    if (command >= ItemCmd::BackgroundFirst && GetContextMenuElement())
        return false;
    state = CItemCommandState{};
    state.enabled = true;
    return true;
}

// A data file's view answers its file commands; a topic's view answers some commands for its
// children; the others are the item's.
void RunItem(int command)
{
    if (RunOnSelection(command))
        return;
    CElementData* target = GetContextOrCurrentTarget();
    if (IsFileViewCommand(command)) {
        RunFileViewCommand(target ? target->AsFile() : nullptr, command);
        return;
    }
    CCollectionData* topic = target ? target->AsCollection() : nullptr;
    if (topic && RunTopicCommand(topic, command))
        return;
    if (command == ItemCmd::ReadOnly &&
        RunTopicReadOnly(ContextMenuItem ? ContextMenuItem : CElementData::CurrentElement))
        return;
    if (CommandsHost().fieldValues.Get().RunFieldCommand(target, command))
        return;
    RunItemCommand(target, command);
}

void UpdateItem(int command, CItemCommandState& state)
{
    if (UpdateOnSelection(command, state))
        return;
    CElementData* target = GetContextOrCurrentTarget();
    if (IsFileViewCommand(command)) {
        UpdateFileViewCommand(target ? target->AsFile() : nullptr, command, state);
        return;
    }
    CCollectionData* topic = target ? target->AsCollection() : nullptr;
    if (topic && UpdateTopicCommand(topic, command, state))
        return;
    if (CommandsHost().fieldValues.Get().UpdateFieldCommand(target, command, state))
        return;
    if (!UpdateItemCommand(target, command, state))
        state = CItemCommandState{};
}

// Edit Caption: the item's caption is edited in place in the selector.
constexpr int kEditCaption = 1251;

void RunEditCaption(int)
{
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    TraceCommand("Edit Caption  for ", item);
    CommandsHost().selector.Get().BeginCaptionEdit(item);
}

void UpdateEditCaption(int, CItemCommandState& state)
{
    CElementData* item = GetContextOrCurrentTarget();
    state.enabled = item && item->HasState(State::OperationsAllowed);
}

// Find (57636) and Find Next (696) search from the current item on.
constexpr int kFind = ID_EDIT_FIND;
constexpr int kFindNext = 696;

void RunFind(int command)
{
    if (command == kFind)
        RunFindCommand(GetContextOrCurrentTarget());
    else
        RunFindNextCommand();
}

void UpdateFind(int, CItemCommandState& state)
{
    state.enabled = CElementData::CurrentElement != nullptr;
}

struct CCommandRange {
    int first;
    int last;
    bool toggle;
};

// The item view's commands; a range stands for one command per number.
constexpr CCommandRange kItemCommands[] = {
    {ItemCmd::Bold, ItemCmd::Bold, true},
    {ItemCmd::Italic, ItemCmd::Italic, true},
    {ItemCmd::Underline, ItemCmd::Underline, true},
    {ItemCmd::Strikeout, ItemCmd::Strikeout, true},
    {ItemCmd::CaptionNone, ItemCmd::CaptionSide, true},
    {ItemCmd::CaptionColorFirst, ItemCmd::CaptionColorLast, false},
    {ItemCmd::BackgroundFirst, ItemCmd::BackgroundLast, false},
    {ItemCmd::PinUp, ItemCmd::PinUp, true},
    {ItemCmd::FitToParent, ItemCmd::FitToParent, true},
    {ItemCmd::ReadOnly, ItemCmd::ReadOnly, true},
    {ItemCmd::LockFromDeleting, ItemCmd::LockFromDeleting, true},
    {ItemCmd::LinkStart, ItemCmd::LinkStart, false},
    {ItemCmd::CreateLink, ItemCmd::CreateLink, false},
    {ItemCmd::RemoveLink, ItemCmd::RemoveLink, false},
    {ItemCmd::GoToLink, ItemCmd::GoToLink, false},
    {ItemCmd::Template, ItemCmd::Template, true},
    {ItemCmd::MakeDefaultModel, ItemCmd::MakeDefaultModel, false},
    {ItemCmd::NewSameType, ItemCmd::NewSameType, false},
    {ItemCmd::CopyFrame, ItemCmd::CopyFrame, false},
    {ItemCmd::GoToEnd, ItemCmd::GoToEnd, false},
    {ItemCmd::BrowseBack, ItemCmd::BrowseForward, false},
    {ItemCmd::GoToWebAddress, ItemCmd::GoToWebAddress, false},
    {ItemCmd::Dial, ItemCmd::Dial, false},
    {ItemCmd::ItemInfo, ItemCmd::ItemInfo, false},
    {TopicCmd::Sort, TopicCmd::Sort, false},
    {TopicCmd::ProtectFromOverstuffing, TopicCmd::ProtectFromOverstuffing, true},
    {FileViewCmd::FileBackup, FileViewCmd::CloseOnStartup, true},
    {FileViewCmd::ReleaseAfter, FileViewCmd::ReleaseAfter, true},
    {FileViewCmd::AllowSending, FileViewCmd::AllowSending, true},
    {FileViewCmd::KeepGeneration7, FileViewCmd::KeepGeneration7, true},
    {FileViewCmd::KeepGeneration8, FileViewCmd::KeepGeneration8, true},
};

} // namespace

std::span<const CMainCommand> ItemViewCommands()
{
    static const std::vector<CMainCommand> table = [] {
        std::vector<CMainCommand> list;
        for (const CCommandRange& range : kItemCommands)
            for (int command = range.first; command <= range.last; ++command)
                list.push_back({command, &RunItem, &UpdateItem, range.toggle,
                                command >= ItemCmd::BackgroundFirst && command <= ItemCmd::BackgroundLast});
        list.push_back({kEditCaption, &RunEditCaption, &UpdateEditCaption});
        list.push_back({kFind, &RunFind, &UpdateFind});
        list.push_back({kFindNext, &RunFind, &UpdateFind});
        return list;
    }();
    return table;
}
