/*
 * Keeps a list that pairs notes with the layouts showing them, and answers the document model's
 * editing, caret, redraw and printing calls by looking up the note's layout there. A note without
 * a layout is a normal case: the call then does nothing, returns a fixed answer or falls back to
 * the base class. Printing instead builds a temporary layout. RegisterNoteViews must run before
 * the document model can reach the two host objects, and a layout must be registered before calls
 * for its note can find it.
 */
#include "views/DocViewHosts.h"

#include <algorithm>
#include <vector>

#include "elements/ElementsHost.h"
#include "views/DocLayout.h"
#include "views/DocViewCommands.h"
#include "views/NoteSpelling.h"
#include "views/Speller.h"

namespace {

// Both pointers are borrowed: nothing here deletes them, so a layout has to be unregistered before
// it is destroyed.
struct Registration
{
    CDocData* doc;
    CDocLayout* layout;
};
std::vector<Registration> g_layouts;

} // namespace

void RegisterNoteLayout(CDocData* doc, CDocLayout* layout)
{
    // Dropping the old entry first keeps each layout in the list at most once, so registering it
    // again moves it to the new note. A null note just unregisters it.
    UnregisterNoteLayout(layout);
    if (doc)
        g_layouts.push_back({doc, layout});
}

void UnregisterNoteLayout(CDocLayout* layout)
{
    std::erase_if(g_layouts, [layout](const Registration& r) { return r.layout == layout; });
}

CDocLayout* FindNoteLayout(CDocData* doc)
{
    // Several layouts may be registered for one note; the one registered earliest answers.
    for (const Registration& r : g_layouts)
        if (r.doc == doc)
            return r.layout;
    return nullptr;
}

void RelayoutAllNotes()
{
    // The loop walks the live list, so nothing called from it may register or unregister a layout.
    for (const Registration& r : g_layouts) {
        r.layout->ResetLayout();
        r.layout->UpdateRedrawAll();
        r.layout->RepaintChanges();
    }
}

bool CNoteEditHost::MakeCaretLineVisible(CDocData* doc)
{
    CDocLayout* view = FindNoteLayout(doc);
    if (!view)
        return true;
    view->m_flags &= ~DVF_CARET_SHOWN;
    view->CaretHide();
    return view->IsCaretLineVisible();
}

int32_t CNoteEditHost::CaretLineStart(CDocData* doc)
{
    CDocLayout* view = FindNoteLayout(doc);
    return view ? view->StartOfCaretLine() : IDocEditHost::CaretLineStart(doc);
}

int32_t CNoteEditHost::CaretLineEnd(CDocData* doc)
{
    CDocLayout* view = FindNoteLayout(doc);
    return view ? view->EndOfCaretLine() : IDocEditHost::CaretLineEnd(doc);
}

int32_t CNoteEditHost::PositionOnLineAbove(CDocData* doc)
{
    CDocLayout* view = FindNoteLayout(doc);
    if (!view)
        return IDocEditHost::PositionOnLineAbove(doc);
    view->RememberCaretPoint();
    return view->LineUp();
}

void CNoteEditHost::HideCaret(CDocData* doc)
{
    if (CDocLayout* view = FindNoteLayout(doc)) {
        view->m_flags &= ~DVF_CARET_SHOWN;
        view->CaretHide();
    }
}

void CNoteEditHost::RenewCaretShape(CDocData* doc) { HideCaret(doc); }

void CNoteEditHost::RedrawTextRange(CDocData* doc, int32_t from, int32_t to)
{
    if (CDocLayout* view = FindNoteLayout(doc))
        view->MarkRangeForRedraw(from, to);
}

void CNoteEditHost::LayoutAfter(CDocData* doc, int32_t pos)
{
    CDocLayout* view = FindNoteLayout(doc);
    if (!view)
        return;
    // The pending change range is only ever widened, and a start of -1 means none is pending. With
    // a text length of 10 and pos 3, a pending 5 to 6 becomes 3 to 8; with pos 7 the start stays
    // 5.
    const int last = doc->GetTextLength() - 2;
    if (view->m_changeStart == -1 || view->m_changeStart > pos)
        view->m_changeStart = std::max(0, pos);
    view->m_changeEnd = std::max(view->m_changeEnd, last);
}

int CNoteEditHost::GetEscState(CDocData* doc)
{
    CDocLayout* view = FindNoteLayout(doc);
    return view ? view->GetEscState() : IDocEditHost::GetEscState(doc);
}

void CNoteEditHost::SetEscState(CDocData* doc, int state)
{
    if (CDocLayout* view = FindNoteLayout(doc))
        view->SetEscState(state);
    else
        IDocEditHost::SetEscState(doc, state);
}

// Left at the next update of the item views, as the other exits from edit mode are.
void CNoteEditHost::LeaveEditMode(CDocData*) { RequestExitEditMode(); }

bool CNoteEditHost::GetSpellingChoices(CDocData* doc, CDocSpellingChoices& out)
{
    // False means no usable speller, and out is left untouched. True with hasWord unset means the
    // caret is at no word.
    const CSpeller* speller = GetSpeller();
    if (!speller || !speller->IsUsable())
        return false;
    std::string word;
    int32_t start = 0, end = 0;
    out = CDocSpellingChoices{};
    if (!GetWordAtCaret(doc, word, start, end))
        return true;
    out.hasWord = true;
    // The choices are taken for the word as found at the caret, before the loop below retries the
    // check without a full stop.
    GetWordChoices(*speller, word, out.choices);
    uint32_t code = speller->CheckWord(word);
    while (CSpeller::RetryWithoutFullStop(word, code))
        code = speller->CheckWord(word);
    out.unknownWord = code == SpellCode::NotInDictionary;
    return true;
}

// The position is ignored: what opens is the selected attachment.
void CNoteEditHost::OpenAttachment(CDocData* doc, int32_t) { OpenSelectedAttachment(doc); }

bool CNoteViewLink::IsEditorView(CDocData* doc) { return FindNoteLayout(doc) != nullptr; }

void CNoteViewLink::ResetEscState(CDocData* doc)
{
    if (CDocLayout* view = FindNoteLayout(doc))
        view->SetEscState(0);
}

void CNoteViewLink::DiscardLayout(CDocData* doc)
{
    if (CDocLayout* view = FindNoteLayout(doc)) {
        // RepaintChanges is not called here, unlike in RedrawWithFrame.
        view->ResetLayout();
        view->UpdateRedrawAll();
    }
}

void CNoteViewLink::RedrawWithFrame(CDocData* doc)
{
    if (CDocLayout* view = FindNoteLayout(doc)) {
        view->UpdateRedrawAll();
        view->RepaintChanges();
    }
}

void CNoteViewLink::CaretMoved(CDocData* doc)
{
    if (CDocLayout* view = FindNoteLayout(doc)) {
        view->m_flags &= ~DVF_CARET_SHOWN;
        view->CaretHide();
    }
}

void CNoteViewLink::NoteTextChange(CDocData* doc, int32_t first, int32_t last, bool insertion)
{
    // The layout's last argument has the opposite sense, hence the negation.
    if (CDocLayout* view = FindNoteLayout(doc))
        view->NoteTextChange(first, last, !insertion);
}

bool CNoteViewLink::IsInEditMode(CDocData* doc)
{
    CDocLayout* view = FindNoteLayout(doc);
    return view && view->InEditMode();
}

namespace {

// The layout a note prints through: its view's, or a headless one made for the pass.
template <typename F> auto WithPrintLayout(CDocData* doc, F&& use)
{
    if (CDocLayout* view = FindNoteLayout(doc))
        return use(*view);
    // This layout dies on return, so use must not keep a reference to it, and nothing carries over
    // from measuring to drawing.
    CDocLayout layout;
    const RECT area = ElementsHost().views.Get().GetParentClientRect(doc);
    // An empty parent area still gives a layout of 1 by 1.
    layout.SetClientArea(std::max(1, int(area.right - area.left)), std::max(1, int(area.bottom - area.top)));
    layout.AttachElement(doc);
    return use(layout);
}

} // namespace

int CNoteViewLink::PrintNote(CDocData* doc, CPrintContext& context)
{
    return WithPrintLayout(doc, [&](CDocLayout& view) { return view.PrintAsItem(context); });
}

void CNoteViewLink::MeasureForPrint(CDocData* doc, CPrintContext& context, int* width, int* height)
{
    WithPrintLayout(doc, [&](CDocLayout& view) { view.MeasureForPrint(context, width, height); });
}

void CNoteViewLink::DrawForPrint(CDocData* doc, CPrintContext& context, const RECT& rect)
{
    WithPrintLayout(doc, [&](CDocLayout& view) { view.DrawForPrint(context, rect); });
}

void RegisterNoteViews()
{
    // Static, so the installed pointers stay valid after this function returns.
    static CNoteEditHost host;
    static CNoteViewLink link;
    DocumentHost().editor.Install(&host);
    DocumentHost().viewLink.Install(&link);
}
