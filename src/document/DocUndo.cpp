// Document undo and redo: the operation classes, the compound step, the stack with its open
// steps, and the document operations that open and close steps.
#include "document/DocUndo.h"

#include <algorithm>
#include <typeinfo>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "platform/UiBridge.h"

// Keeps the undo and redo lists of a document and gathers recorded operations into steps. Editing
// code passes operations to RecordDocUndo, which takes ownership; they land in the innermost open
// step or directly on the undo list. When the outermost step ends, its content becomes one entry
// and the redo list is cleared. Undoing moves an entry to the redo list and redoing moves it back,
// with recording suspended meanwhile. Other threads collect steps of their own and hand the
// finished result to the user-interface thread.
doc_undo_redo* theDocUndoRedo = nullptr;
bool theDragStepOpen = false;
bool theStepRecordsCaret = false;

using DocText::Len;

namespace {

// Holds the stack while recording is suspended; theDocUndoRedo is null during that time.
doc_undo_redo* g_parkedStack = nullptr;
int g_suspendCount = 0;

// Steps opened by a thread other than the user-interface thread; their result is handed over
// as one record when the outermost one ends.
struct WorkerStep
{
    std::unique_ptr<UndoRedo::compound_urop> compound;
    bool recordCaret = false;
};
thread_local std::vector<WorkerStep> t_workerSteps;

// Owns an operation on its way to the user-interface thread; deletes it if the call is dropped.
struct PendingOp
{
    UndoRedo::urop* op;
    explicit PendingOp(UndoRedo::urop* o) : op(o) {}
    ~PendingOp() { delete op; }
    // Gives up ownership and leaves null behind, so the destructor then deletes nothing.
    UndoRedo::urop* Release() { UndoRedo::urop* o = op; op = nullptr; return o; }
};

void HandToUiThread(CDocData* doc, UndoRedo::urop* op, bool tryMerge)
{
    // The shared pointer lets the posted call be copied while the operation keeps one owner. On
    // arrival the document pointer is just compared with the stack's owner, and an operation of
    // another document is deleted.
    auto pending = std::make_shared<PendingOp>(op);
    PostToUiThread([doc, pending, tryMerge] { RecordDocUndo(doc, pending->Release(), tryMerge); });
}

IDocAttachmentList* CloneList(const IDocAttachmentList* list)
{
    return list ? list->Clone() : nullptr;
}

// Copies the attachments of from that text refers to into a new list of the record's own.
IDocAttachmentList* KeepAttachmentsOf(const std::string& text, IDocAttachmentList* from, std::string* renumbered)
{
    auto copy = UndoAttachmentOps().copyInText;
    if (!from || !copy || text.find("\x01" "A") == std::string::npos)
        return nullptr;
    // Works on a copy because text and renumbered can be the same string, as in the constructors
    // below.
    std::string t = text;
    IDocAttachmentList* into = nullptr;
    if (!copy(from, t, into) || (into && into->GetCount() == 0)) {
        delete into;
        return nullptr;
    }
    if (renumbered)
        *renumbered = t;
    return into;
}

} // namespace

CUndoAttachmentOps& UndoAttachmentOps()
{
    static CUndoAttachmentOps ops;
    return ops;
}

namespace UndoRedo {

// ---- insertion and removal ----------------------------------------------------------------

insertion::insertion(const std::string& t, int32_t pos, IDocAttachmentList* list) : text(t), position(pos)
{
    attachments = KeepAttachmentsOf(text, list, &text);
}

insertion::~insertion() { delete attachments; }

bool insertion::RemoveText(CDocData* doc)
{
    if (text.empty())
        return true;
    const int32_t last = position + Len(text) - 1;
    // The last byte to remove must lie before the end marker. Example: in a text of length 11 the
    // marker is at 10, so last may be at most 9.
    if (position < 0 || last >= Len(doc->GetTextRef()) - 1)
        return false;
    doc->RemoveRange(position, last);
    doc->RequestViewRefresh();
    return true;
}

bool insertion::PutTextBack(CDocData* doc)
{
    if (text.empty())
        return true;
    // Inserting directly before the end marker is allowed, behind it is not.
    if (position < 0 || position > Len(doc->GetTextRef()) - 1)
        return false;
    // The document's list may give the attachments other numbers, so these go into a copy; text
    // keeps the numbers of the record's own list for the next time. A failed copy returns before
    // any text is inserted.
    std::string copy = text;
    if (attachments && UndoAttachmentOps().copyInText) {
        IDocAttachmentList* list = doc->EnsureAttachments();
        if (list && !UndoAttachmentOps().copyInText(attachments, copy, list))
            return false;
    }
    const int32_t oldStart = doc->GetSelectionStart();
    const int32_t oldEnd = doc->GetSelectionEnd();
    {
        CElementAutoLock lock(doc);
        doc->InsertRaw(position, copy);
        int32_t caret = doc->GetCaret();
        int32_t anchor = doc->GetAnchor();
        if (caret > position)
            caret += Len(copy);
        // An anchor of -1 means no selection and is left alone, since position is not negative
        // here.
        if (anchor >= position)
            anchor += Len(copy);
        doc->SetAnchor(anchor);
        doc->SetCaret(caret);
    }
    doc->NotifyTextChange(position, position + Len(copy), false);
    if (oldStart >= 0)
        doc->RedrawRange(oldStart, oldEnd);
    // The text that came back ends up selected, with the caret behind it.
    doc->SetAnchor(position);
    doc->SetCaret(position + Len(copy));
    doc->RedrawRange(position, position + Len(copy));
    doc->RequestViewRefresh();
    return true;
}

bool insertion::Undo(CDocData* doc, bool) { return RemoveText(doc); }
bool insertion::Redo(CDocData* doc, bool) { return PutTextBack(doc); }

// Joins insertions that follow each other without a gap: "ab" at 5 takes one at 7. The kind has to
// be compared before the cast. A position of -1 means no place yet, and the next insertion then
// supplies it.
bool insertion::CanMerge(const urop* next) const
{
    if (!next || next->GetKind() != OP_INSERTION || next->description != description)
        return false;
    const auto* n = static_cast<const insertion*>(next);
    return position == -1 || position + Len(text) == n->position;
}

bool insertion::TakeAttachmentsOf(insertion& next)
{
    if (!next.attachments)
        return true;
    const CUndoAttachmentOps& ops = UndoAttachmentOps();
    if (position == -1 && attachments) {
        if (!ops.takeOverAll)
            return false;
        ops.takeOverAll(attachments, next.attachments);
        return true;
    }
    // A cloned list keeps its numbers, so the other text fits as it is. When both sides have
    // attachments, copyInText gets next.text as well and may renumber it.
    if (!attachments) {
        attachments = CloneList(next.attachments);
        return attachments != nullptr;
    }
    return ops.copyInText && ops.copyInText(next.attachments, next.text, attachments);
}

bool insertion::Merge(urop* next)
{
    if (!CanMerge(next))
        return false;
    auto* n = static_cast<insertion*>(next);
    // Has to run before the texts are joined, because it can rewrite the references in the other
    // text. The other operation is not deleted here; Add does that after a successful merge.
    if (!TakeAttachmentsOf(*n))
        return false;
    if (position == -1)
        position = n->position;
    text += n->text;
    return true;
}

bool removal::Undo(CDocData* doc, bool) { return PutTextBack(doc); }
bool removal::Redo(CDocData* doc, bool) { return RemoveText(doc); }

bool removal::CanMerge(const urop* next) const
{
    if (!next || next->GetKind() != OP_REMOVAL || next->description != description)
        return false;
    const auto* n = static_cast<const removal*>(next);
    // Example with this removal at 5: another at 5 is a repeated Delete, and one byte removed at 4
    // is a Backspace, as 4 + 1 is 5.
    return n->position == position || n->position + Len(n->text) == position;
}

bool removal::Merge(urop* next)
{
    if (!CanMerge(next))
        return false;
    auto* n = static_cast<removal*>(next);
    if (!TakeAttachmentsOf(*n))
        return false;
    if (n->position == position) {
        text += n->text; // Delete key
    } else {
        text = n->text + text; // Backspace
        position = n->position;
    }
    return true;
}

// ---- replacement --------------------------------------------------------------------------

replacement::replacement(const std::string& o, const std::string& n, int32_t pos, IDocAttachmentList* oldList,
                         IDocAttachmentList* newList)
    : oldText(o), newText(n), position(pos)
{
    oldAttachments = KeepAttachmentsOf(oldText, oldList, &oldText);
    newAttachments = KeepAttachmentsOf(newText, newList, &newText);
}

replacement::~replacement()
{
    delete oldAttachments;
    delete newAttachments;
}

// Serves both directions: takes out one text and puts in the other at the same place. The range
// taken out must end before the end marker.
bool replacement::Swap(CDocData* doc, int32_t pos, const std::string& out, const std::string& in,
                       IDocAttachmentList* inList)
{
    const int32_t length = Len(doc->GetTextRef());
    if (pos < 0 || pos + Len(out) > length - 1)
        return false;
    if (!out.empty())
        doc->RemoveRange(pos, pos + Len(out) - 1);
    // The temporary insertion is built empty and filled by hand, so the text is not renumbered
    // again. It gets a clone of the list because its destructor deletes the list it holds.
    insertion back(std::string(), pos);
    back.text = in;
    back.attachments = CloneList(inList);
    const bool ok = back.Redo(doc, true);
    return ok;
}

bool replacement::Undo(CDocData* doc, bool) { return Swap(doc, position, newText, oldText, oldAttachments); }
bool replacement::Redo(CDocData* doc, bool) { return Swap(doc, position, oldText, newText, newAttachments); }

bool replacement::CanMerge(const urop* next) const
{
    if (!next || next->GetKind() != OP_REPLACEMENT || next->description != description)
        return false;
    // Forward: the newer one starts where this one's new text ends. Backward: the newer one's
    // old text ends where this one starts (its new text may differ in length).
    const auto* n = static_cast<const replacement*>(next);
    return position + Len(newText) == n->position || n->position + Len(n->oldText) == position;
}

bool replacement::Merge(urop* next)
{
    if (!CanMerge(next))
        return false;
    auto* n = static_cast<replacement*>(next);
    struct Side { IDocAttachmentList** mine; IDocAttachmentList* theirs; std::string* theirText; };
    // Attachments are merged for the old and the new side before the texts are joined, as the
    // copying may change the numbers in the other operation's text.
    for (const Side& side : {Side{&oldAttachments, n->oldAttachments, &n->oldText},
                             Side{&newAttachments, n->newAttachments, &n->newText}}) {
        if (!side.theirs)
            continue;
        if (!*side.mine) {
            *side.mine = CloneList(side.theirs);
            if (!*side.mine)
                return false;
        } else if (!UndoAttachmentOps().copyInText ||
                   !UndoAttachmentOps().copyInText(side.theirs, *side.theirText, *side.mine)) {
            return false;
        }
    }
    // Forward example: "ab" replaced by "xyz" at 5 joins with a replacement at 8. Backward: one at
    // 3 with two bytes of old text ends at 5, so its texts go in front and its position is taken
    // over.
    if (position + Len(newText) == n->position) {
        oldText += n->oldText;
        newText += n->newText;
    } else {
        oldText = n->oldText + oldText;
        newText = n->newText + newText;
        position = n->position;
    }
    return true;
}

// ---- caret, attributes and attachments ----------------------------------------------------

bool selection::Undo(CDocData* doc, bool)
{
    if (doc->GetSelectionStart() >= 0)
        doc->RedrawRange(doc->GetSelectionStart(), doc->GetSelectionEnd());
    // last is the final selected byte, so the end of the selection is last + 1. The caret returns
    // to the side it was on.
    if (caretAtStart) {
        doc->SetAnchor(last + 1);
        doc->SetCaret(first);
    } else {
        doc->SetAnchor(first);
        doc->SetCaret(last + 1);
    }
    doc->RedrawRange(first, last + 1);
    return true;
}

bool positioning::Undo(CDocData* doc, bool)
{
    doc->SetAnchor(-1);
    doc->SetCaret(caret);
    theRedisplayRequested = true;
    return true;
}

bool attribute::Undo(CDocData* doc, bool)
{
    const int current = doc->GetBackgroundColorIndex();
    doc->SetBackgroundColor(colorIndex);
    // Keeping the colour just replaced turns the operation round: calling it again brings that
    // colour back.
    colorIndex = current;
    return true;
}

bool ResizeAttachment::Undo(CDocData* doc, bool)
{
    auto size = UndoAttachmentOps().size;
    IDocAttachmentList* list = doc->GetAttachments();
    int32_t w = 0, h = 0;
    // With false as last argument size reads the present measures, with true it sets them. The old
    // ones are kept in w and h and stored only after the change succeeded, so a failure leaves the
    // record as it was.
    if (!size || !list || !list->Contains(number) || !size(list, number, w, h, false))
        return false;
    if (!size(list, number, width, height, true))
        return false;
    width = w;
    height = h;
    // The attachment's line changes its height: the editor lays the text out again.
    doc->RequestViewRefresh();
    return true;
}

// ---- compound -----------------------------------------------------------------------------

compound_urop::~compound_urop() { Clear(); }

void compound_urop::Clear()
{
    for (urop* op : operations)
        delete op;
    operations.clear();
}

// Ownership passes to the caller; an empty list gives null.
urop* compound_urop::TakeLast()
{
    if (operations.empty())
        return nullptr;
    urop* op = operations.back();
    operations.pop_back();
    return op;
}

// Takes ownership in each case. A merge can still fail after CanMerge agreed, for instance over
// attachments, and the operation is then appended on its own.
bool compound_urop::Add(urop* op, bool tryMerge)
{
    if (!op)
        return true;
    if (tryMerge && !operations.empty() && operations.back()->CanMerge(op) && operations.back()->Merge(op)) {
        delete op;
        return true;
    }
    operations.push_back(op);
    return true;
}

// Gives up the step for the smallest thing that can replace it: null if empty, the single
// operation under the step's name, or the step itself. In the first two cases the object deletes
// itself, so it must be on the heap and held by no smart pointer.
urop* compound_urop::Collapse()
{
    if (operations.empty()) {
        delete this;
        return nullptr;
    }
    if (operations.size() == 1) {
        urop* op = TakeLast();
        if (!description.empty())
            op->description = description;
        delete this;
        return op;
    }
    return this;
}

bool compound_urop::Undo(CDocData* doc, bool)
{
    bool result = true;
    // Later operations were recorded against text that the earlier ones had already changed, so
    // they are undone first. A failure ends the loop and the remaining ones are not tried.
    for (auto it = operations.rbegin(); it != operations.rend() && result; ++it)
        result = (*it)->Undo(doc, false);
    return result;
}

bool compound_urop::Redo(CDocData* doc, bool)
{
    bool result = true;
    for (auto it = operations.begin(); it != operations.end() && result; ++it)
        result = (*it)->Redo(doc, false);
    return result;
}

// ---- the lists ----------------------------------------------------------------------------

bool undo_redo::Record(CDocData* doc, urop* op, bool tryMerge)
{
    if (doc != m_owner) {
        delete op;
        return false;
    }
    // A new change makes the undone operations invalid, as their positions refer to the text
    // before it; the redo list is therefore emptied.
    m_undo.Add(op, tryMerge);
    m_redo.Clear();
    return true;
}

bool undo_redo::Undo()
{
    urop* op = m_undo.Last();
    // An operation that fails stays on its list. One that succeeds is pushed directly, without
    // merging, so that steps keep their borders when moved between the lists.
    if (!op || !op->Undo(m_owner, true))
        return false;
    m_redo.operations.push_back(m_undo.TakeLast());
    return true;
}

bool undo_redo::Redo()
{
    urop* op = m_redo.Last();
    if (!op || !op->Redo(m_owner, true))
        return false;
    m_undo.operations.push_back(m_redo.TakeLast());
    return true;
}

static std::string NameOf(const urop* op)
{
    if (!op)
        return std::string();
    return op->description.empty() ? std::string(op->GetName()) : op->description;
}

std::string undo_redo::GetUndoName() const { return NameOf(m_undo.Last()); }
std::string undo_redo::GetRedoName() const { return NameOf(m_redo.Last()); }

} // namespace UndoRedo

// ---- the document stack with its steps ------------------------------------------------------

using namespace UndoRedo;

doc_undo_redo::~doc_undo_redo() = default;

bool doc_undo_redo::Record(CDocData* doc, urop* op, bool tryMerge)
{
    if (doc != m_owner) {
        delete op;
        return false;
    }
    if (m_steps.empty())
        return undo_redo::Record(doc, op, tryMerge);
    // A null entry in m_steps stands for suspended recording: the operation is dropped, and true
    // is returned because this is no error.
    if (!m_steps.back()) {
        delete op;
        return true;
    }
    return m_steps.back()->Add(op, tryMerge);
}

void doc_undo_redo::BeginStep(const std::string& name)
{
    // Under suspension another null entry is pushed in place of a step, so the EndStep that
    // belongs to this call has something to take off.
    if (!m_steps.empty() && !m_steps.back()) {
        m_steps.emplace_back();
        return;
    }
    std::unique_ptr<compound_urop> step = m_spareStep ? std::move(m_spareStep) : std::make_unique<compound_urop>();
    step->description = name;
    m_steps.push_back(std::move(step));
}

void doc_undo_redo::PushStep(compound_urop* step)
{
    // Ownership of the step passes to the stack, which deletes it at once while recording is
    // suspended.
    if (!m_steps.empty() && !m_steps.back()) {
        delete step;
        m_steps.emplace_back();
        return;
    }
    m_steps.emplace_back(step);
}

void doc_undo_redo::Suspend() { m_steps.emplace_back(); }

void doc_undo_redo::Resume()
{
    const bool suspended = !m_steps.empty() && !m_steps.back();
    ASSERT(suspended);
    if (suspended)
        m_steps.pop_back();
}

bool doc_undo_redo::EndStep(CDocData* doc, bool keep)
{
    if (m_steps.empty())
        return true;
    std::unique_ptr<compound_urop> step = std::move(m_steps.back());
    m_steps.pop_back();
    // With keep false the step and its operations are destroyed. This does not bring back the
    // document's text; the caller has to do that, as TypeNumericChar does.
    if (!step || !keep)
        return true;
    urop* result = nullptr;
    // The exact type is compared so that an object of a derived step class is not put aside as a
    // plain spare step.
    if (step->operations.size() == 1 && typeid(*step) == typeid(compound_urop)) {
        // As Collapse hands out the one operation; the emptied step is kept for the next.
        result = step->TakeLast();
        if (!step->description.empty())
            result->description = step->description;
        step->description.clear();
        m_spareStep = std::move(step);
    } else {
        result = step.release()->Collapse();
    }
    if (!result)
        return true;
    // A nested step becomes part of the one around it without merging. The undo and redo lists are
    // touched when the outermost step ends.
    if (!m_steps.empty()) {
        if (m_steps.back())
            m_steps.back()->Add(result, false);
        else
            delete result;
        return true;
    }
    if (doc != m_owner) {
        delete result;
        return false;
    }
    // Merging here turns a run of typing into one entry: insertions of 'a' at 5 and 'b' at 6, both
    // named "typing", become "ab" at 5.
    m_undo.Add(result, true);
    m_redo.Clear();
    return true;
}

bool doc_undo_redo::Undo()
{
    ASSERT(m_steps.empty());
    // Undoing edits the document, and those edits may try to record themselves. The null entry
    // swallows them, which also keeps the redo list from being cleared.
    Suspend();
    const bool result = undo_redo::Undo();
    Resume();
    return result;
}

bool doc_undo_redo::Redo()
{
    ASSERT(m_steps.empty());
    Suspend();
    const bool result = undo_redo::Redo();
    Resume();
    return result;
}

// ---- program-wide entry points ----------------------------------------------------------------

bool RecordDocUndo(CDocData* doc, urop* op, bool tryMerge)
{
    if (!IsUiThread()) {
        if (!t_workerSteps.empty())
            return t_workerSteps.back().compound->Add(op, tryMerge);
        HandToUiThread(doc, op, tryMerge);
        return true;
    }
    if (!theDocUndoRedo) {
        delete op;
        return true;
    }
    return theDocUndoRedo->Record(doc, op, tryMerge);
}

void SuspendUndoRecording()
{
    if (!IsUiThread()) {
        // From another thread the suspension takes effect when the posted call runs, not on
        // return.
        PostToUiThread([] { SuspendUndoRecording(); });
        return;
    }
    // Calls nest, and the first one parks the stack. A step opened before must be ended after the
    // matching resume, because EndTypingStep does nothing while the stack is null.
    if (g_suspendCount++ == 0) {
        g_parkedStack = theDocUndoRedo;
        theDocUndoRedo = nullptr;
    }
}

void ResumeUndoRecording()
{
    if (!IsUiThread()) {
        PostToUiThread([] { ResumeUndoRecording(); });
        return;
    }
    ASSERT(g_suspendCount > 0);
    // The stack comes back when the last of the nested suspensions ends.
    if (g_suspendCount > 0 && --g_suspendCount == 0) {
        theDocUndoRedo = g_parkedStack;
        g_parkedStack = nullptr;
    }
}

void CDocData::RecordCaretState(bool tryMerge)
{
    if (HasSelection()) {
        const int32_t first = std::min(m_nAnchor, m_nCaret);
        // Stored as the last selected byte. Example: anchor 3 and caret 7 give 3 and 6, and
        // undoing sets the caret to 6 + 1.
        const int32_t last = std::max(m_nAnchor, m_nCaret) - 1;
        RecordDocUndo(this, new selection(first, last, m_nCaret < m_nAnchor), tryMerge);
    } else {
        RecordDocUndo(this, new positioning(m_nCaret), tryMerge);
    }
}

void CDocData::BeginUndoStep(const std::string& name, bool recordCaret)
{
    if (!IsUiThread()) {
        WorkerStep step{std::make_unique<compound_urop>(), recordCaret};
        step.compound->description = name;
        t_workerSteps.push_back(std::move(step));
        // The step has to be in place first, so that the caret record becomes its first operation
        // and is the last to be undone.
        if (recordCaret)
            RecordCaretState(false);
        return;
    }
    // While a drag step is open, neither this nor EndTypingStep touches the stack, so edits made
    // meanwhile land in the drag's step.
    if (!theDocUndoRedo || theDragStepOpen)
        return;
    theDocUndoRedo->BeginStep(name);
    theStepRecordsCaret = recordCaret;
    if (recordCaret)
        RecordCaretState(false);
}

bool CDocData::EndTypingStep(bool keep)
{
    if (!IsUiThread()) {
        if (t_workerSteps.empty())
            return true;
        // The final caret is recorded while the step is still on the list; afterwards it would go
        // to the surrounding step or be posted by itself.
        if (t_workerSteps.back().recordCaret)
            RecordCaretState(true);
        std::unique_ptr<compound_urop> step = std::move(t_workerSteps.back().compound);
        t_workerSteps.pop_back();
        if (!keep)
            return true;
        // Collapse either deletes the step or returns it, so the smart pointer has to let go of it
        // first.
        urop* result = step.release()->Collapse();
        if (!result)
            return true;
        if (!t_workerSteps.empty())
            return t_workerSteps.back().compound->Add(result, false);
        HandToUiThread(this, result, true);
        return true;
    }
    if (!theDocUndoRedo || theDragStepOpen)
        return true;
    // Recorded before the step is closed, so that redoing ends with this caret position.
    if (theStepRecordsCaret)
        RecordCaretState(true);
    return theDocUndoRedo->EndStep(this, keep);
}

// The measures passed in are the ones that undoing will set.
void CDocData::RecordResizeAttachment(int32_t number, int32_t width, int32_t height)
{
    RecordDocUndo(this, new ResizeAttachment(number, width, height), false);
}

bool CDocData::RequestViewRefresh()
{
    IDocViewLink& view = DocumentHost().viewLink.Get();
    const bool editor = view.IsEditorView(this);
    if (editor) {
        // The layout is discarded, and the caret column taken anew, just when the view shows this
        // document as an editor. The redisplay is requested in both cases, and the answer tells
        // which one it was.
        view.DiscardLayout(this);
        m_bTakeCaretColumn = true;
    }
    theRedisplayRequested = true;
    return editor;
}
