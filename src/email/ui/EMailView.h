#pragma once
// CEMailView: the window of an e-mail. Instead of the topic's free layout it stacks the header
// fields the e-mail options show in one column, their side captions right-aligned, and gives the
// body field the rest of the window. It only moves the fields' own windows: every move of one of
// them lays all of them out again. While the e-mail may be changed, the "To", "Cc" and "Bcc"
// captions open the Address Book.

#include <set>
#include <vector>

#include "views/ui/CollView.h"

class CEMailView : public CCollectionView
{
public:
    CEMailView();
    ~CEMailView() override;

    bool CreateViewWindow(CElementView* parentView, bool show) override;
    void OnUpdateView(int flags) override;
    bool OnChildPosChanging(CElementView* child, CWindowPos& pos) override;
    bool OnChildPosChanged(CElementView* child) override;
    // The fields are never tiled: they go back to their rows.
    void Retile() override { PlaceFieldWindows(); }
    bool IsArrangingChildren() const override { return m_placing || CCollectionView::IsArrangingChildren(); }

    // Collects the field windows into their slots, then places them.
    void ArrangeHeaderFields();
    // Moves the collected windows (returns at once while a placement runs).
    void PlaceFieldWindows();
    // Forgets the collected windows; the next size change collects them again.
    void ForgetFieldWindows();
    // Slot i holds the window of child i; the body's window is in slot 0.
    const std::vector<CElementView*>& GetFieldWindows() const { return m_fields; }

protected:
    wxWindow* CreateClientWindow() override;

private:
    // The caption commands of the recipient captions follow whether the e-mail may change.
    void UpdateCaptionCommands();
    // A received message's header field whose text lost characters that the raw header has
    // (names in address fields keep the system code page) shows the raw header's text.
    void ShowTrueHeaderTexts();
    // A field window that moves or sizes by itself is put back; one that goes is forgotten.
    void WatchFieldWindow(CElementView* window);
    void OnFieldWindowMoved(wxEvent& event);
    void OnFieldWindowDestroyed(wxWindowDestroyEvent& event);
    void OnAreaResized(wxSizeEvent& event);
    void OnShown(wxShowEvent& event);
    bool HasUncollectedWindow();

    std::vector<CElementView*> m_fields;
    // The field windows whose moves and end this view follows (each bound once).
    std::set<wxWindow*> m_watched;
    // Where each slot's window was put last.
    std::vector<wxRect> m_placed;
    bool m_placing = false;
    // -1 until the captions were set the first time, then whether the e-mail could change.
    int m_linksEditable = -1;
};
