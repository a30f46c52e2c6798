#pragma once
// What every rewrite of a note's whole text does around it.

#include <memory>

#include "document/DocAttachments.h"
#include "document/DocData.h"

// Edit mode left and track changes off for the span of a rewrite; track changes comes back
// after it.
class CRewriteScope
{
public:
    explicit CRewriteScope(CDocData& note) : m_note(note), m_tracking(note.GetTrackChanges())
    {
        if (GetDocumentInEditMode() == &note)
            note.ExitEditMode();
        note.SetTrackChanges(false);
    }
    ~CRewriteScope() { m_note.SetTrackChanges(m_tracking); }
    CRewriteScope(const CRewriteScope&) = delete;
    CRewriteScope& operator=(const CRewriteScope&) = delete;

private:
    CDocData& m_note;
    bool m_tracking;
};

// The note's attachment list, taken out of it (null when it holds none).
inline std::unique_ptr<IDocAttachmentList> TakeAttachments(CDocData& note)
{
    IDocAttachmentList* list = note.GetAttachments();
    if (!list || list->GetCount() == 0)
        return nullptr;
    std::unique_ptr<IDocAttachmentList> copy(list->Clone());
    note.DeleteAllAttachments();
    return copy;
}

inline bool HasAttachments(CDocData& note)
{
    IDocAttachmentList* list = note.GetAttachments();
    return list && list->GetCount() > 0;
}
