#pragma once
// The pieces every search dialog is made of: the base dialog with the hooks through which its
// search and its key edits talk to it, the key edit that reports every keystroke, the hit map
// that shows a walk as coloured cells, and the history rule of the dialogs' combo boxes.

#include <wx/window.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ui/TipBoxDlg.h"
#include "search/Search.h"
#include "search/SearchMapCells.h"
#include "search/ui/FormatterEdit.h"

class CdSearch : public CTipBoxFixPosDlg, public ISearchOwner
{
public:
    CdSearch(wxWindow* parent, int id, const wxString& title, const std::string& className,
             long style = wxDEFAULT_DIALOG_STYLE);

    // After every key release and text change of a key edit (raw text).
    virtual void OnKeyText(int controlId, const std::string& text) = 0;
    // After a key release of a key edit (virtual key).
    virtual void OnKeyReleased(int /*controlId*/, int /*virtualKey*/) {}
    bool CanSetMode(int /*mode*/) override { return false; }
    void ShowNeuralLevel(int /*value*/, int /*words*/) override {}
    void ShowResult(int /*occurrences*/, int /*hits*/) override {}
    void ShowQueryError(int /*position*/, int /*code*/) override {}
};

// The key edit: a formatter combo box (coding on, command bytes not coded) that reports to its
// dialog.
class CSearchEdit : public CFormatterComboBox
{
public:
    CSearchEdit(wxWindow* parent, int controlId, long style = wxCB_DROPDOWN);

    void SetOwner(CdSearch* owner) { m_pOwner = owner; }
    CdSearch* GetOwner() const { return m_pOwner; }
    // Sets the raw text (CR LF pairs become CR) and reports it to the dialog.
    void SetSearchText(const std::string& text);

private:
    void Report();

    CdSearch* m_pOwner = nullptr;
    int m_nId;
};

// The hit map: control 4040 over a placeholder of the dialog.
class CSearchMap : public wxWindow, public ISearchMap
{
public:
    static constexpr int kControlId = 4040;

    CSearchMap() = default;
    // Creates the map over the placeholder's rectangle; false when it could not be made.
    bool Create(wxWindow* placeholder, wxWindow* dialog, CSearch* search, int cellCount);

    void SetCellCount(int n) override { SetCellCount(n, true); }
    void SetCellCount(int n, bool repaint);
    void Reset(bool repaint) override;
    void AddCell(bool on) override { AddCell(on, true); }
    void AddCell(bool hit, bool record);
    void Flush() override;
    void SetSearch(CSearch* search) { m_pSearch = search; }

    CSearchMapCells& Cells() { return m_cells; }
    wxColour GetHitColour() const { return m_hit; }
    wxColour GetMissColour() const { return m_miss; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void PaintTo(wxDC& dc, const RECT& rect, CSearchMapCells::Shade shade);
    template <class Step> void Draw(Step step);

    CSearch* m_pSearch = nullptr;
    CSearchMapCells m_cells;
    wxColour m_hit;
    wxColour m_miss;
};

// Puts text at the top of a combo box's history (see AddToHistoryList), selects it and writes
// the list to setting, items joined by 0x01.
void AddToHistory(CFormatterComboBox& combo, const std::string& text, std::string& setting, int maxCount);
