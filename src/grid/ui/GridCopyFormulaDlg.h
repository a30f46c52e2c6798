#pragma once
// "Copy Formula": how many cells below the current one get its formula.

#include <wx/dialog.h>

class wxSpinCtrl;

class CGridCopyFormula : public wxDialog
{
public:
    enum { IDC_COUNT = 1001 };
    explicit CGridCopyFormula(wxWindow* parent);
    // After OK: the number of cells to fill (0 or more).
    int GetCount() const { return m_count; }

private:
    void OnOk(wxCommandEvent& event);

    wxSpinCtrl* m_spin = nullptr;
    int m_count = 1;
};
