#pragma once
// CShortcutView: the window of a shortcut. It shows the shortcut's caption in the fields font,
// finds the target on a double click or command 916, and passes the program's items dropped on
// it to the target; another program's data becomes items of the shortcut's own topic.

#include "views/ui/ElemView.h"

class CShortcutData;
class wxDC;

class CShortcutView : public CElementView
{
public:
    bool CreateViewWindow(CElementView* parentView, bool show) override;

    int DragEnter(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;
    // Whether a drag over the window was accepted (the window paints highlighted meanwhile).
    bool IsAcceptedDragOver() const { return m_accepted; }
    // The whole client area counts as the caption: it moves the window and drags the item.
    int HitTestAt(const wxPoint& windowPoint) const override;

protected:
    void DrawClient(wxDC& dc, const wxRect& area) override;

private:
    CShortcutData* GetShortcut() const;
    void FindTarget();
    void OnDoubleClick(wxMouseEvent& event);

    bool m_accepted = false;
};

// Gives shortcut items their view class.
void RegisterShortcutViews();
