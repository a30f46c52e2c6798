// Entering and leaving edit mode: the document undo stack lives for the edit, the whole edit
// is one element-level undo step kept only when something changed, and the text is tidied.
#include <algorithm>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocSourceCode.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "elements/ElemTypes.h"
#include "foundation/CommandIds.h"
#include "topics/Undo.h"

// Points at the record taken by OnEnterEdit and is settled and set back to null by OnExitEdit. The
// undo history keeps the record itself, so this pointer is only a handle on it.
CUndo* theEditUndoRecord = nullptr;
bool theSourceCodeEdit = false;

namespace {
CDocData* g_editModeDocument = nullptr;
}

CDocData* GetDocumentInEditMode() { return g_editModeDocument; }
// Only the note that is in edit mode clears the pointer, so another note going away leaves a
// running edit alone.
void ForgetDocumentInEditMode(CDocData* doc)
{
    if (g_editModeDocument == doc)
        g_editModeDocument = nullptr;
}

namespace {

constexpr int kEditUndoCode = 5;

// The item whose element-level record stands for the edit: a form parent or the note.
CElementData* EditRecordItem(CDocData* doc)
{
    // A field inside a form is recorded through the whole form. OnEnterEdit and OnExitEdit both
    // ask here, so the kept copy is compared with the same kind of item it was taken from.
    CElementData* parent = doc->GetParentElement();
    if (parent && parent->AsForm())
        return parent;
    return doc;
}

// Decides whether an edit left a trace. For notes only text, caption, background colour and the
// track-changes flag count, so a moved caret alone makes no undo step. A form goes through its own
// IsSameAs.
bool SameDocumentContent(CElementData* item, CElementData* kept)
{
    CDocData* a = item->AsDocument();
    CDocData* b = kept->AsDocument();
    if (a && b) {
        std::string ca, cb;
        a->GetCaption(ca);
        b->GetCaption(cb);
        return a->GetTextRef() == b->GetTextRef() && ca == cb &&
               a->GetBackgroundColorIndex() == b->GetBackgroundColorIndex() &&
               (a->GetDocFlags() & DOCF_TRACK_CHANGES) == (b->GetDocFlags() & DOCF_TRACK_CHANGES);
    }
    return item->IsSameAs(kept);
}

} // namespace

bool HoldsArmour(const std::string& t)
{
    static const std::pair<const char*, const char*> kArmours[] = {
        {"-----BEGIN KORVANE ENCRYPTED MESSAGE-----", "-----END KORVANE ENCRYPTED MESSAGE-----"},
        {"-----BEGIN PGP MESSAGE-----", "-----END PGP MESSAGE-----"}};
    const size_t begin = t.find("-----BEGIN ");
    // A single search for the shared prefix lets text without any armour leave early.
    if (begin == std::string::npos)
        return false;
    for (const auto& [open, close] : kArmours) {
        // Both markers must be of the same kind and in order: an opening line whose own closing
        // line is absent, or stands before it, does not count.
        const size_t b = t.find(open, begin);
        if (b != std::string::npos && t.find(close, b) != std::string::npos)
            return true;
    }
    return false;
}

void CDocData::OnEnterEdit()
{
    g_editModeDocument = this;
    theRedisplayRequested = true;
    // Both positions are offsets into one note's text and mean nothing in the next.
    theMarkPosition = -1;
    thePreviousPosition = -1;

    CElementData* item = EditRecordItem(this);
    const bool fieldInBin = AsField() && IsInOrIsRecycleBin();
    // An item without a parent, or a field in the recycle bin, gets no record, so OnExitEdit has
    // to cope with a null one.
    if (!fieldInBin && item->GetParentElement())
        theEditUndoRecord = RecordUndoSnapshot(item, kEditUndoCode);

    if (!theDocUndoRedo)
        theDocUndoRedo = new doc_undo_redo(this);
    // Recording pauses until Resume below, so that setting up the caret and window does not become
    // a step of the user's.
    theDocUndoRedo->Suspend();

    if (GetTrackChanges())
        theOverwriteMode = false;
    m_bTakeCaretColumn = true;
    const int32_t last = static_cast<int32_t>(m_strText.size()) - 1;
    // The last valid position is the end marker itself: a text of three letters plus marker has
    // size 4, so the caret may stand at 0 to 3. For an empty string last is -1, and std::max keeps
    // the range at 0.
    SetCaret(std::clamp(m_nCaret, 0, std::max(last, 0)));
    CElementData* parent = GetParentElement();
    IDocEditHost& host = DocumentHost().editor.Get();
    if (theDocEditSettings.expandNotes && parent && !parent->AsForm())
        host.ExpandNoteWindow(this);
    host.ReplayEditClick(this);
    SetCaret(std::clamp(m_nCaret, 0, std::max(last, 0)));
    // The jump to the first form field happens only while the caret is still at 0; a replayed
    // click that put it elsewhere wins.
    if (GetSupportTextForms() && !(m_dwAttributes & Attr::Template) && !GetRetainEditState() && m_nCaret == 0)
        host.PostCommand(ID_NEXT_FORM_FIELD);
    theSourceCodeEdit = IsSourceCodeDocument(this);
    theDocUndoRedo->Resume();

    const bool armoured = theDocEditSettings.lockEncryptedText && HoldsArmour(m_strText);
    // The flag is worked out anew on each entry, so it also goes off when the setting or the
    // armour is gone.
    m_dwFlags = armoured ? (m_dwFlags | DOCF_ARMOURED) : (m_dwFlags & ~DOCF_ARMOURED);
}

bool CDocData::OnExitEdit()
{
    // Addresses typed into an address field of an e-mail become links.
    if (IsAddressField() && !GetReadOnlySource())
        ConvertUrlsToLinks(true);
    // A step left open is closed first, so that the tidying below gets a step of its own.
    if (theDocUndoRedo && theDocUndoRedo->GetOpenStepCount() > 0)
        theDocUndoRedo->EndStep(this, true);
    BeginUndoStep("exit edit", false);
    if (!HasSelection()) {
        // Needs the caret still on the edited line, so it runs before SetCaret(0) below; likewise
        // the selection is redrawn before its anchor is dropped.
        FormatSourceLine(m_nCaret);
    } else {
        RedrawRange(GetSelectionStart(), GetSelectionEnd());
        theRedisplayRequested = true;
    }
    m_nAnchor = -1;
    if (!GetReadOnlySource()) {
        CompactCommands();
        if (m_pAttachments && m_pAttachments->GetCount() == 0) {
            delete m_pAttachments;
            m_pAttachments = nullptr;
        }
    }
    const bool keepsCaret = (m_dwAttributes & Attr::Template) || GetRetainEditState();
    // Templates and notes that retain their edit state keep the caret, but a column goes back to 0
    // in either case.
    if (!keepsCaret || AsColumn())
        SetCaret(0);
    CElementData* parent = GetParentElement();
    if (theDocEditSettings.contractNotes && parent && !parent->AsForm())
        DocumentHost().editor.Get().ContractNoteWindow(this);
    theMarkPosition = -1;
    thePreviousPosition = -1;
    EndTypingStep(true);

    if (theEditUndoRecord) {
        CElementData* kept = theEditUndoRecord->GetKept();
        // Compared only after links and commands are tidied, so the final text decides. Typing a
        // letter and deleting it again leaves no step; a real change keeps the record and empties
        // the redo list, whose steps no longer fit.
        if (kept && SameDocumentContent(EditRecordItem(this), kept))
            RemoveUndoRecord(theEditUndoRecord, true);
        else
            ClearRedoList();
        theEditUndoRecord = nullptr;
    }
    // The stack is deleted only by its owner; one that belongs to another note stays.
    if (theDocUndoRedo && theDocUndoRedo->GetOwner() == this) {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
    }
    ForgetDocumentInEditMode(this);
    theSourceCodeEdit = false;
    OnActivate();
    return true;
}
