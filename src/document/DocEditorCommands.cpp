// The editor's Undo and Redo of note text with their menu texts, and the typing-mode pane.
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/WaitCursor.h"

namespace {

// There is one text undo stack for the whole program, so each command first asks whether it
// belongs to this note. A null stack answers false.
bool OwnsUndoStack(const CDocData* doc) { return theDocUndoRedo && theDocUndoRedo->GetOwner() == doc; }

} // namespace

bool CDocData::OnUpdateEditUndoRedo(int command)
{
    // Both lists are read only after this test, which also covers the null stack.
    if (!OwnsUndoStack(this))
        return false;
    if (command == ID_EDIT_UNDO)
        return !theDocUndoRedo->GetUndoList().IsEmpty();
    if (command == ID_EDIT_REDO)
        return !theDocUndoRedo->GetRedoList().IsEmpty();
    return false;
}

std::string CDocData::GetUndoRedoMenuText(bool redo)
{
    std::string text = redo ? "&Redo Text" : "&Undo Text";
    // The step name is added only when there is a step: with one named "typing" the undo text
    // becomes "&Undo Text (typing)", a tab and "Ctrl+Z"; without one the brackets are left out.
    if (OnUpdateEditUndoRedo(redo ? ID_EDIT_REDO : ID_EDIT_UNDO))
        text += " (" + (redo ? theDocUndoRedo->GetRedoName() : theDocUndoRedo->GetUndoName()) + ")";
    return text + (redo ? "\tCtrl+Shift+Z" : "\tCtrl+Z");
}

bool CDocData::OnEditUndo()
{
    DocumentHost().editor.Get().TraceUserAction("Perform Undo");
    try {
        if (!OnUpdateEditUndoRedo(ID_EDIT_UNDO))
            return false; // the item-level undo of the main window takes it
        // The name is read before Undo runs, while the step is still the next one to undo.
        const std::string message = theDocUndoRedo->GetUndoName() + " undone";
        theDocUndoRedo->Undo();
        SetChanged(true, true);
        SetStatusText(message);
        return true;
    } catch (...) {
        TraceOut("catch in CDocData::OnEditUndo\n");
        return false;
    }
}

bool CDocData::OnEditRedo()
{
    DocumentHost().editor.Get().TraceUserAction("Perform Redo");
    try {
        if (!OnUpdateEditUndoRedo(ID_EDIT_REDO))
            return true;
        // As with undo, the name has to be read before the step is carried out.
        const std::string message = theDocUndoRedo->GetRedoName() + " redone";
        theDocUndoRedo->Redo();
        SetChanged(true, true);
        SetStatusText(message);
        return true;
    } catch (...) {
        TraceOut("catch in CDocData::OnEditRedo\n");
        return false;
    }
}

std::string GetEditModeIndicator(bool activeReadOnly, bool escapeMode)
{
    // Read-only outranks escape mode, and both hide the overwrite state, which is shown only when
    // typing goes into the text.
    if (activeReadOnly)
        return "R/O";
    if (escapeMode)
        return "ESC";
    return theOverwriteMode ? "OVR" : "INS";
}
