// Numbering and bullets of a topic's children, and its Selector column layout.

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Stores a topic's child numbering in its flag bits and carries it down the shown subtopics. The
// command asks for the settings, prepares undo, and hands them to SetNumbering, which calls itself
// for each subtopic. The remembered answer is shared by the whole walk and reset by the outermost
// call, so nested calls must pass nested as true. A result of 0 means cancelled and stops the walk
// at every level; 1 means go on, even where a topic was skipped.
constexpr int kNumberingUndo = 48;
// The answer kept while one numbering is applied down the tree.
int g_rememberedAnswer = NumberingAnswer::No;

} // namespace

int CCollectionData::GetChildNumbering() const { return int((m_dwTopicFlags & TF_NUMBERING_MASK) >> TF_NUMBERING_SHIFT); }

bool CCollectionData::HasOutlineNumbering() const { return (m_dwTopicFlags & TF_OUTLINE_NUMBERING) != 0; }

int CCollectionData::SetNumbering(int type, bool outline, bool applyToSubtopics, bool nested)
{
    // A topic that cannot be changed answers 1, not 0, so its siblings still get the numbering;
    // its own subtopics are skipped with it.
    if (IsReadOnlyQuick() || (AsFile() && !TopicsHost().dataFiles.Get().IsFileLoaded(this))) return 1;
    if (!nested) g_rememberedAnswer = NumberingAnswer::No;
    const int oldType = GetChildNumbering();
    const bool oldOutline = HasOutlineNumbering();
    if (type != oldType || outline != oldOutline) {
        // Only a subtopic whose own numbering would be replaced is asked (or skipped by No to All).
        const bool differs = (oldType != 0 && type != 0 && type != oldType) || (type == oldType && outline != oldOutline);
        if (nested && differs && g_rememberedAnswer == NumberingAnswer::NoToAll) return 1;
        // A plain Yes or No holds for one topic, so the next differing one asks again. Going from
        // 5 to 3 asks; going from 0 to 3, or from 5 to 0, does not.
        if (nested && differs && g_rememberedAnswer != NumberingAnswer::YesToAll) {
            const std::string text = GetTypeName() + " \"" + GetDisplayCaption(-1, false) +
                                     "\" has a different numbering type.\nWould you like to set new numbering type?";
            g_rememberedAnswer = TopicsHost().dialogs.Get().AskNumberingChange(text);
            // Topics changed before the Cancel keep their new numbering.
            if (g_rememberedAnswer == NumberingAnswer::Cancel) return 0;
            if (g_rememberedAnswer == NumberingAnswer::No || g_rememberedAnswer == NumberingAnswer::NoToAll) return 1;
        }
        if (IsReadOnly(true)) return 1;
        {
            CElementAutoLock lock(this);
            SetChanged(true, true);
            uint32_t flags = m_dwTopicFlags & ~(TF_NUMBERING_MASK | TF_OUTLINE_NUMBERING);
            flags |= (uint32_t(type) << TF_NUMBERING_SHIFT) & TF_NUMBERING_MASK;
            if (outline) flags |= TF_OUTLINE_NUMBERING;
            m_dwTopicFlags = flags;
            // The column layout depends on the numbering: GetColumnCount takes one column off
            // while it is on.
            ResetLayoutArrays();
        }
        ElementsHost().selector.Get().RefreshSelectorLine(this);
    }
    if (!applyToSubtopics) return 1;
    for (int i = GetLastVisibleChild(2); i >= 0; i = GetPrevVisibleChild(i, 2))
        if (CCollectionData* topic = GetChild(i, 2) ? GetChild(i, 2)->AsCollection() : nullptr)
            if (topic->SetNumbering(type, outline, true, true) == 0) return 0;
    return 1;
}

int CCollectionData::BulletsAndNumberingCommand()
{
    CNumberingRequest request;
    const int type = GetChildNumbering();
    request.type = type;
    request.outline = type != 0 && HasOutlineNumbering();
    if (!TopicsHost().dialogs.Get().AskBulletsAndNumbering(request)) return 0;
    // Types above 16 are bullets and drop the outline setting: 17 with outline ticked is applied
    // as 17 without it.
    const bool bullet = request.type > 16;
    const bool outline = !bullet && request.type != 0 && request.outline;
    // Only a topic with a parent gets an undo snapshot. Cancelling the question for a parentless
    // one leaves before the redo list is cleared.
    if (GetParent()) {
        RecordUndoSnapshot(this, kNumberingUndo);
    } else if (SafeMessageBox("This operation cannot be undone.", Msg::OkCancel | Msg::IconQuestion) == Msg::IdCancel) {
        return 0;
    }
    ClearRedoList();
    const int answer = SetNumbering(request.type, outline, request.applyToSubtopics, false);
    ElementsHost().selector.Get().RedrawSelector();
    return answer;
}

void CCollectionData::ResetLayoutArraysTree()
{
    ResetLayoutArrays();
    for (int i = GetChildCount() - 1; i >= 0; --i)
        if (CCollectionData* topic = m_Children[size_t(i)]->AsCollection()) topic->ResetLayoutArraysTree();
}

void CCollectionData::CopyColumnLayout(const CCollectionData& other)
{
    m_ColumnWidths[0] = other.m_ColumnWidths[0];
    m_ColumnWidths[1] = other.m_ColumnWidths[1];
    m_nColumnMarker = other.m_nColumnMarker;
}
