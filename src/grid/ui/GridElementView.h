#pragma once
// The item window of a database shown as a grid: the item's frame around the edit bar, the
// splitter and the grid window, stacked from the top.

#include "views/ui/ElemView.h"

class CGridEditBar;
class CGridSplitter;
class CSTGridView;

class CGridElementView : public CElementView
{
public:
    ~CGridElementView() override;
    CSTGridView* GetGridView() const { return m_grid; }
    void SetViewFocus() override;
    void RefreshContents() override;

protected:
    wxWindow* CreateClientWindow() override;

private:
    void LayoutChildren(wxWindow* holder);
    void OnChartCommand(wxCommandEvent& event);

    CSTGridView* m_grid = nullptr;
    CGridEditBar* m_editBar = nullptr;
    CGridSplitter* m_splitter = nullptr;
    bool m_chartRefreshPending = false;
};

// Databases with the grid flag get the grid window; the others keep their own view.
void RegisterGridViews();
