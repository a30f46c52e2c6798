#include "document/FormReplies.h"

#include <algorithm>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/UtilText.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoSetFormReply = 147;
constexpr int kUndoClearFormReply = 148;

std::vector<CDocData*>& LastMenuNotes()
{
    static std::vector<CDocData*> notes;
    return notes;
}

// The item's index in its parent and those of its ancestors, from the top level down.
std::vector<int> IndexChain(CElementData* item)
{
    std::vector<int> chain;
    for (CElementData* at = item; at && at->GetParent(); at = at->GetParent())
        chain.push_back(at->GetParent()->IndexOf(at));
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

int CDocData::SetFormReply()
{
    if (IsListed() || IsReadOnly(false))
        return 1;
    RecordUndo(this, kUndoSetFormReply);
    SetListed(true);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    return 1;
}

int CDocData::ClearFormReply()
{
    if (!IsListed() || IsReadOnly(false))
        return 1;
    RecordUndo(this, kUndoClearFormReply);
    SetListed(false);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    return 1;
}

int CompareFormReplyOrder(CDocData* a, CDocData* b)
{
    const std::vector<int> first = IndexChain(a), second = IndexChain(b);
    for (size_t level = 0; level < first.size() && level < second.size(); ++level)
        if (first[level] != second[level])
            return second[level] - first[level];
    return 0;
}

std::vector<CFormReplyEntry> BuildFormReplyEntries(bool enabled)
{
    std::vector<CDocData*> notes(theListedDocuments.begin(), theListedDocuments.end());
    std::stable_sort(notes.begin(), notes.end(),
                     [](CDocData* a, CDocData* b) { return CompareFormReplyOrder(a, b) < 0; });
    std::vector<CFormReplyEntry> entries;
    std::vector<std::string> taken;
    LastMenuNotes().clear();
    int command = kFirstFormReplyId;
    for (CDocData* note : notes) {
        if (command > kLastFormReplyId)
            break;
        std::string text = note->GetCaption();
        if (text.empty())
            text = "Untitled";
        if (std::find(taken.begin(), taken.end(), text) != taken.end()) {
            std::string numbered;
            for (int n = 1;; ++n) {
                numbered = text + " (" + std::to_string(n) + ")";
                if (std::find(taken.begin(), taken.end(), numbered) == taken.end())
                    break;
            }
            text = numbered;
        }
        taken.push_back(text);
        if (FindMnemonic(text) < 0)
            text.insert(0, 1, '&');
        entries.push_back({text, command, note, enabled});
        LastMenuNotes().push_back(note);
        ++command;
    }
    return entries;
}

CDocData* FormReplyNoteOf(int command)
{
    const std::vector<CDocData*>& notes = LastMenuNotes();
    const int index = command - kFirstFormReplyId;
    if (index < 0 || index >= int(notes.size()))
        return nullptr;
    CDocData* note = notes[size_t(index)];
    return std::find(theListedDocuments.begin(), theListedDocuments.end(), note) != theListedDocuments.end() ? note
                                                                                                           : nullptr;
}
