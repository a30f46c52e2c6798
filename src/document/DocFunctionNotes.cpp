// Two support commands on the current note: "C BREAK" cuts program text at back-quote marks
// into notes named by their functions, "CMDS" shows a copy with the command bytes as brackets.
#include <string>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"

namespace {

const char kNoFunctionName[] = "Fun. name is not defined";

// A topic without room in the selector still holds the item it took.
bool Inserted(int answer) { return answer == INSERT_OK || answer == INSERT_NO_SELECTOR_ROOM; }

} // namespace

std::string GetFunctionName(const std::string& piece)
{
    const size_t open = piece.find('(');
    if (open == std::string::npos || open < 2)
        return kNoFunctionName;
    size_t p = open;
    while (p > 0 && piece[p - 1] == ' ')
        --p;
    while (p > 0 && piece[p - 1] != ' ' && piece[p - 1] != ':')
        --p;
    if (p == 0)
        return kNoFunctionName;
    return piece.substr(p, open - p);
}

bool CDocData::AddFunctionNote(const std::string& piece)
{
    CCollectionData* parent = GetParent();
    if (!parent)
        return false;
    const int index = parent->IndexOf(this, 2);
    const int next = index < 0 ? -1 : parent->GetPrevVisibleChild(index, 2);
    CElementData* target = next < 0 ? nullptr : parent->GetChild(next, 2);
    if (!target || target->IsReadOnly(true))
        return false;
    CCollectionData* topic = target->AsCollection();
    if (!topic) {
        ElementsHost().application.Get().Beep();
        return false;
    }
    if (piece.empty()) {
        SafeMessageBox("Empty string", Msg::Ok | Msg::IconStop);
        return false;
    }
    auto* note = new CDocData;
    note->ReplaceSelection(piece);
    note->SetCaption(GetFunctionName(piece));
    const int first = topic->GetFirstVisibleChild(2);
    if (!Inserted(topic->InsertChildWithClones(first < 0 ? 0 : first, note))) {
        delete note;
        return false;
    }
    if (!topic->IsExpanded())
        topic->SetExpanded(true);
    return true;
}

bool CDocData::SplitIntoFunctionNotes()
{
    EnsureBodyLoaded();
    const std::string text = m_strText;
    size_t start = 0;
    for (size_t mark = text.find('`'); mark != std::string::npos; mark = text.find('`', start)) {
        // The mark ends the piece and is no part of the function's text.
        if (!AddFunctionNote(text.substr(start, mark - start)))
            return false;
        start = mark + 1;
    }
    return true;
}

void CDocData::ShowCommandsCopy()
{
    CCollectionData* parent = GetParent();
    if (!parent)
        return;
    CDocData* copy = static_cast<CDocData*>(Clone());
    for (char& c : copy->m_strText.Edit()) {
        if (c == kCmdStart)
            c = '[';
        else if (c == kCmdEnd)
            c = ']';
    }
    copy->m_nCaret = 0;
    copy->m_nAnchor = -1;
    const int answer = parent->InsertChildWithClones(parent->IndexOf(this, 1) + 1, copy);
    if (Inserted(answer))
        return;
    SafeMessageBox(answer == INSERT_TOO_MANY ? "Out of room in topic." : "Item incompatible with topic type.",
                   Msg::Ok | Msg::IconInformation);
    delete copy;
}
