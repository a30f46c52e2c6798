#pragma once
// How to add a modal dialog
// 1. Its class, derived from CFixPosDialog below, in the ui folder of the part that asks
//    (dialogs/ui for the smaller ones). Its constructor passes the dialog's id, its title and its
//    own class name (MUST: the name keys its remembered place; another class's name would share
//    that place).
// 2. Its controls: built in the constructor, or in PrepareDialog (MAY: the default does nothing)
//    for what must be filled just before it shows. PlaceByDefault (MAY: by default the dialog
//    stays where wx put it) places it when no remembered place applies.
// 3. Its OK/Cancel row at the foot: NewOkCancelRow (platform/ui/WxDialogButtons.h) (MUST for a
//    dialog that asks: OK is the default button and Escape presses Cancel). With its own ids,
//    SetAffirmativeId and SetEscapeId name them to the dialog; a "&Help" button comes with a help
//    id. Its check of the input (MAY): Validate, answering false with the message shown and the
//    focus on the field, keeps the dialog open.
// 4. Its run: DoModal (MUST, in place of ShowModal, so that the place is restored and kept), in a
//    function of the ui folder that answers what was chosen.
// 5. Its question, where code without windows asks it: a MAY method of that folder's host
//    interface (its *Host.h), whose default answers as a cancel, installed by the ui folder's
//    window install (as InstallDialogsWindows in dialogs/ui/DialogsInstallWindows.cpp) (MUST
//    for such a question: model code never makes a window).
// tests/foundation/FixPosDialogsTest.cpp reads the dialogs of src/ and names the step one misses.
//
// The dialog base that opens where the user last left a dialog of the same class: the place is
// kept in the registry under "DlgPos\class <name>" as "Top", "Left", "Bottom" and "Right".

#include <wx/dialog.h>

#include <string>

class CFixPosDialog : public wxDialog
{
public:
    CFixPosDialog(wxWindow* parent, int id, const wxString& title, const std::string& className,
                  long style = wxDEFAULT_DIALOG_STYLE);

    // Applies the remembered place (or leaves the dialog where it is), shows the dialog modally
    // and remembers its place when it closes.
    int DoModal();
    void RestorePosition();
    void SavePosition();

    // The registry key of a dialog class.
    static std::string PositionKey(const std::string& className);

    bool m_bPositionRestored = false;

protected:
    // Fills and lays out the controls before the place is restored.
    virtual void PrepareDialog() {}
    // Places the dialog when no remembered place applied; the default leaves it where it is.
    virtual void PlaceByDefault() {}
    // Puts the dialog at the top right corner of the main window's client area.
    void PlaceAtMainWindowCorner();
    std::string m_className;
};
