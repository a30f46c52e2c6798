#pragma once
// The main window's status bar: the message pane, four worker panes drawn from the workers'
// progress states, the position, size and state indicators, the clock and three image panes.
// Workers reach it only through the status-bar host, whose calls run on the user-interface thread.

#include <wx/statusbr.h>
#include <wx/timer.h>

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/StatusPanes.h"
#include "foundation/CommandIds.h"
#include "foundation/StatusBarHooks.h"

class CProgressPaneWnd;
class CStatusMsgPane;
class wxGauge;

// Pane indexes and ids.
enum StatusPane : int {
    PANE_MESSAGE = 0,
    PANE_POSITION = 5,
    PANE_SIZE = 6,
    PANE_STATE = 7,
    PANE_CLOCK = 8,
    PANE_ALARM = 9,
    PANE_MAIL = 10,
    PANE_SPECIAL = 11,
    kStatusPaneCount = 12,
};

class XStatusBar : public wxStatusBar, public IMainStatusBar
{
public:
    explicit XStatusBar(wxWindow* parent);
    ~XStatusBar() override;

    // IMainStatusBar, on the user-interface thread.
    int AddWorkerPane() override;
    int GetPaneWidth(int pane) override;
    void RemoveWorkerPane(int pane) override;
    void SetPaneProgress(int pane, std::shared_ptr<XProgressCtrl> progress) override;
    void SetPaneText(int pane, const std::string& text) override;
    void RedrawNow() override;
    void SetPaneVisible(int paneId, bool visible) override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    bool HasMainProgress() override { return m_mainProgress != nullptr; }
    void CreateMainProgress() override;
    void SetMainProgressPos(int percent) override;
    void DestroyMainProgress() override;

    // Any thread: set at once on the user-interface thread, else posted to it.
    void SetPaneTextSafe(const std::string& text, int pane);
    bool IsWorkerPaneUsed(int pane) const { return m_workers.IsUsed(pane); }
    // Removes the panes of workers that left the worker list; at most every 120 seconds.
    void CheckPaneOwners(std::time_t now);
    // The message pane shows a message and collects it for its list.
    void ShowMessage(const std::string& text, int icon);

    void SetPaneTip(int pane, const std::string& tip) override;
    std::string GetPaneTip(int pane) const { return m_tips[static_cast<size_t>(pane)]; }
    void SetPaneImage(int pane, int image) override;
    void SetPaneBlink(int pane, int image, int frames, int intervalMs);
    bool IsPaneBlinking(int pane) const;
    // Fits a pane to its text in the bar's font and sets the text.
    void SetPaneTextAndFit(int pane, const std::string& text);
    void SetFixedPaneWidth(int pane, int width);

    // The image panes' clicks (the alarm, mail and warning actions of later parts).
    void SetPaneClickHandler(std::function<void(int pane)> handler) { m_onPaneClick = std::move(handler); }

private:
    class CImagePane;
    void ApplyWidths();
    void PlaceChildren();
    int FreeWidth() const;
    int PaneAt(const wxPoint& point) const;
    void OnBarSize(wxSizeEvent& event);
    void OnBarLeftDown(wxMouseEvent& event);
    void OnBarMotion(wxMouseEvent& event);
    void PaneClicked(int pane);
    void RefreshImagePane(int pane);
    void OnBlinkTimer();

    CWorkerPaneSlots m_workers;
    std::array<int, kStatusPaneCount> m_widths{};
    std::array<std::string, kStatusPaneCount> m_tips;
    std::array<CPaneBlink, kStatusPaneCount> m_images;
    std::array<CProgressPaneWnd*, kWorkerPaneCount + 1> m_progress{};
    std::array<CImagePane*, kStatusPaneCount> m_imagePanes{};
    std::function<void(int)> m_onPaneClick;
    CStatusMsgPane* m_messagePane = nullptr;
    wxGauge* m_mainProgress = nullptr;
    wxTimer m_blinkTimer;
    std::time_t m_lastOwnerCheck = 0;
    int m_busyDepth = 0;
};
