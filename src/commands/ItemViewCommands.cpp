#include "commands/ItemViewCommands.h"

#include <vector>

namespace {

void RunItem(int command) { RunItemCommand(GetContextOrCurrentTarget(), command); }

void UpdateItem(int command, CItemCommandState& state)
{
    if (!UpdateItemCommand(GetContextOrCurrentTarget(), command, state))
        state = CItemCommandState{};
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
    {ItemCmd::NewSameType, ItemCmd::NewSameType, false},
    {ItemCmd::CopyFrame, ItemCmd::CopyFrame, false},
    {ItemCmd::GoToEnd, ItemCmd::GoToEnd, false},
};

} // namespace

std::span<const CMainCommand> ItemViewCommands()
{
    static const std::vector<CMainCommand> table = [] {
        std::vector<CMainCommand> list;
        for (const CCommandRange& range : kItemCommands)
            for (int command = range.first; command <= range.last; ++command)
                list.push_back({command, &RunItem, &UpdateItem, range.toggle});
        return list;
    }();
    return table;
}
