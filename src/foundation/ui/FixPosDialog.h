#pragma once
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
