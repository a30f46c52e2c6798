#pragma once
// The status message pane: lies over the status bar's first pane and shows the latest message
// with an icon; a click lists the messages collected since the last click and hides the pane.

#include <wx/window.h>

#include <string>
#include <vector>

class CStatusMsgPane : public wxWindow
{
public:
    // pane: the status-bar pane it covers, -1 for none.
    CStatusMsgPane(wxWindow* statusBar, int pane);

    void AddMessage(const std::string& text, int icon);
    // Moves onto its pane of the status bar (the whole bar when the pane has no width).
    void Reposition();

    const std::vector<std::string>& GetMessages() const { return m_messages; }
    const std::string& GetText() const { return m_text; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);

    int m_icon = 0;
    std::string m_text;
    std::vector<std::string> m_messages;
    int m_pane;
};
