#pragma once
// The popup warnings: a small notice that slides up at a corner of the screen's work area, holds
// for four seconds and slides away; a click lists the special messages in "Korvane warnings".
// The message host queues the notices, and the main window's housekeeping tick starts them.

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include <ctime>
#include <string>

#include "foundation/Messages.h"
#include "foundation/SpecialMessages.h"

class CPopupWarning : public wxFrame
{
public:
    enum { kTimerOpen = 100, kTimerClose = 101, kTimerHold = 102 };
    enum class Phase { Opening, Held, Closing };

    CPopupWarning(const std::string& text, NoticeKind kind, int width = 300, int height = 100, int holdMs = 4000);
    // Creates the window at its corner and starts the opening slide. False when no window could be
    // made (the caller deletes the object); otherwise the window deletes itself when it is gone.
    bool Start(wxWindow* parent);

    NoticeKind GetKind() const { return m_kind; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetShownText() const { return m_shownText; }
    int GetOpenedHeight() const { return m_openedHeight; }
    int GetFullHeight() const { return m_height; }
    int GetNonClientHeight() const { return m_ncHeight; }
    Phase GetPhase() const { return m_phase; }
    // The top-left corner of the fully open window.
    wxPoint GetCorner() const { return {m_x, m_bottom - m_height}; }
    int GetClientHeight() const { return m_clientHeight; }
    bool IsHovered() const { return m_hover; }

private:
    class CNoticeArea;
    void FitText();
    void ReadFrameSize();
    void PlaceAtWorkAreaCorner();
    void PlaceOpened();
    void OnTimer(wxTimerEvent& event);
    void OnMove(wxMoveEvent& event);

    std::string m_text;
    std::string m_shownText;
    NoticeKind m_kind;
    int m_holdMs;
    int m_x = 0, m_bottom = 0;
    int m_width, m_height;
    int m_clientWidth = 0, m_clientHeight = 0;
    int m_openedHeight = 0;
    int m_ncHeight = 0, m_ncWidth = 0;
    wxRect m_textRect;
    wxFont m_underlined, m_plain;
    bool m_hover = false;
    bool m_placing = false;
    bool m_dragged = false;
    Phase m_phase = Phase::Opening;
    CNoticeArea* m_area = nullptr;
    wxTimer m_open{this, kTimerOpen}, m_close{this, kTimerClose}, m_hold{this, kTimerHold};
};

// The special messages' list: one item a message, icon and word-broken text, of their own heights.
class CWarningsBox : public wxVListBox
{
public:
    CWarningsBox(wxWindow* parent, int id);
    void SetWarnings(const CWarningInfoList& list);
    const CWarningInfoList& GetWarnings() const { return m_list; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    CWarningInfoList m_list;
};

class CStatusMsgDlg : public wxDialog
{
public:
    enum { IDD = 1552, IDC_LIST = 1708 };
    explicit CStatusMsgDlg(wxWindow* parent);
    void SetWarnings(const CWarningInfoList& list);
    void SetMessages(const std::vector<std::string>& messages);
    const CWarningInfoList& GetWarnings() const { return m_warnings; }

private:
    CWarningInfoList m_warnings;
    CWarningsBox* m_box = nullptr;
};

// The notice text shortened to fit the rectangle when drawn word-broken in the context's font.
std::string FitNoticeTextIn(wxDC& dc, const std::string& text, const wxSize& available);

// Opens the special messages in "Korvane warnings" and empties them; nothing when there are none.
void ShowSpecialMessages();

// The notices waiting to start; the message host adds to it.
CPopupWarningQueue& PopupWarningQueue();
// One housekeeping tick of the main window (its time now, in seconds).
void ShowDuePopupWarnings(std::time_t now);
// Starts one notice now, where the desktop lets windows be placed, else as a desktop notification.
void StartPopupWarning(const CPopupWarningQueue::Notice& notice);
