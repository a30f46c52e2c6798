#pragma once
// The "Color" page of the Options dialog: a palette colour, or the system colour, for each screen
// element, with the pairs of elements that became the same colour, and the dialog that edits the
// sixteen palette colours and their descriptions. Every change shows at once in the program;
// Cancel of the dialog puts back what the page found.

#include <wx/dialog.h>

#include <functional>

#include "app/ColorSetState.h"
#include "app/ui/OptionsDlg.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;
class CColorPalette;

class CdColorPage : public COptionsPage
{
public:
    enum {
        IDD = 690,
        kPageNumber = 26,
        IDC_ELEMENTS = 385,
        IDC_PALETTE = 226,
        IDC_CONFLICTS = 431,
        IDC_CONFLICTS_CAPTION = 441,
        IDC_CONFLICTS_TEXT = 1611,
        IDC_USE_DEFAULTS = 403,
        IDC_CUSTOMIZE = 1129,
    };

    explicit CdColorPage(wxWindow* parent);
    void OnCancel() override;

    wxListBox* GetElementList() const { return m_elements; }
    CColorPalette* GetPalette() const { return m_palette; }
    wxListBox* GetConflictList() const { return m_conflicts; }
    // The row shown in the palette.
    int GetSelectedRow() const;
    // The palette's selection becomes the selected row's index (command 226).
    void AssignPaletteSelection();
    // A palette colour was changed in the palette dialog (command 1242).
    void OnPaletteColorChanged();
    void CheckColorConflicts();

private:
    void ShowSelectedRow();
    void SelectRow(int row);
    void UseDefaults();
    void CustomizePalette();

    wxListBox* m_elements = nullptr;
    CColorPalette* m_palette = nullptr;
    wxListBox* m_conflicts = nullptr;
    wxStaticText* m_conflictsCaption = nullptr;
    wxStaticText* m_conflictsText = nullptr;
    CColorSetSnapshot m_copy; // the state when the page was made
};

// "Customize Color Palette": the sixteen colours (a double click edits one) and the description of
// each cell. paletteChanged is called when a colour differs from the one last reported.
class CCustColorPal : public wxDialog
{
public:
    enum { IDD = 1242, IDC_PALETTE = 226, IDC_DESCRIPTION = 463, IDC_USE_DEFAULTS = 403 };

    CCustColorPal(wxWindow* parent, int selection, std::function<void()> paletteChanged);
    CColorPalette* GetPalette() const { return m_palette; }
    wxTextCtrl* GetDescription() const { return m_description; }

private:
    void OnCellChosen();
    void UseDefaults();
    void OnOk();
    int Cell() const;

    CColorPalette* m_palette = nullptr;
    wxTextCtrl* m_description = nullptr;
    KvColor m_snapshot[kPaletteColorCount] = {};
    std::function<void()> m_paletteChanged;
};

// Registers the page as node 26 of the Options dialog.
void RegisterColorOptionsPage();
