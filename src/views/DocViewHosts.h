#pragma once
// The note views' side of the document model's interfaces: the edit host (line geometry for
// the commands on screen lines) and the view link (text changes, caret, edit mode), both dispatching to the
// layout registered for a note. The window code derives from them for keys and the screen.

#include "document/DocData.h"
#include "document/DocViewIface.h"

class CDocLayout;

void RegisterNoteLayout(CDocData* doc, CDocLayout* layout);
void UnregisterNoteLayout(CDocLayout* layout);
CDocLayout* FindNoteLayout(CDocData* doc);
// Every note view lays its text out anew and repaints (a display switch changed).
void RelayoutAllNotes();

class CNoteEditHost : public IDocEditHost
{
public:
    bool MakeCaretLineVisible(CDocData* doc) override;
    int32_t CaretLineStart(CDocData* doc) override;
    int32_t CaretLineEnd(CDocData* doc) override;
    int32_t PositionOnLineAbove(CDocData* doc) override;
    void HideCaret(CDocData* doc) override;
    void RenewCaretShape(CDocData* doc) override;
    void RedrawTextRange(CDocData* doc, int32_t from, int32_t to) override;
    void LayoutAfter(CDocData* doc, int32_t pos) override;
    int GetEscState(CDocData* doc) override;
    void SetEscState(CDocData* doc, int state) override;
    void LeaveEditMode(CDocData* doc) override;
    bool GetSpellingChoices(CDocData* doc, CDocSpellingChoices& out) override;
    void OpenAttachment(CDocData* doc, int32_t pos) override;
};

class CNoteViewLink : public IDocViewLink
{
public:
    bool IsEditorView(CDocData* doc) override;
    void ResetEscState(CDocData* doc) override;
    void DiscardLayout(CDocData* doc) override;
    void RedrawWithFrame(CDocData* doc) override;
    void CaretMoved(CDocData* doc) override;
    void NoteTextChange(CDocData* doc, int32_t first, int32_t last, bool insertion) override;
    bool IsInEditMode(CDocData* doc) override;
    int PrintNote(CDocData* doc, CPrintContext& context) override;
    void MeasureForPrint(CDocData* doc, CPrintContext& context, int* width, int* height) override;
    void DrawForPrint(CDocData* doc, CPrintContext& context, const RECT& rect) override;
};

// Installs the default hosts of the views (the window code installs its own derived ones).
void RegisterNoteViews();
