#include "selector/CustomMenuLines.h"

#include <algorithm>

#include "elements/CustomContextMenu.h"
#include "foundation/AppUtil.h"

namespace {

bool IsKindIndex(const CCustomContextMenu& menu, int kind) { return kind >= 0 && kind < menu.GetKindCount(); }

} // namespace

std::vector<CCustomMenuLine> BuildCustomMenuLines(const CCustomContextMenu& menu, const std::vector<int>& kinds)
{
    std::vector<CCustomMenuLine> lines;
    bool first = true;
    for (int kind : kinds) {
        if (!IsKindIndex(menu, kind))
            continue;
        const CCustomContextMenu::CElemMenu& elemMenu = menu.GetKind(kind);
        if (first) {
            for (const auto& entry : elemMenu.GetCommands())
                lines.push_back({entry.command, entry.shown ? CCustomMenuLine::Shown : CCustomMenuLine::Hidden});
            first = false;
            continue;
        }
        std::erase_if(lines, [&](const CCustomMenuLine& line) { return !elemMenu.Find(line.command); });
        for (CCustomMenuLine& line : lines) {
            const int state = elemMenu.Find(line.command)->shown ? CCustomMenuLine::Shown : CCustomMenuLine::Hidden;
            if (line.state != state)
                line.state = CCustomMenuLine::Mixed;
        }
    }
    return lines;
}

void SetCommandShownInKinds(CCustomContextMenu& menu, const std::vector<int>& kinds, unsigned command, bool shown)
{
    for (int kind : kinds) {
        if (!IsKindIndex(menu, kind))
            continue;
        CCustomContextMenu::CElemMenu& elemMenu = menu.GetKind(kind);
        ASSERT(elemMenu.Find(command));
        elemMenu.SetCommandShown(command, shown);
    }
}

int ToggledState(int state) { return state == CCustomMenuLine::Shown ? CCustomMenuLine::Hidden : CCustomMenuLine::Shown; }
