#pragma once
// A worker's progress shown in its status-bar pane: a small shared state that the worker
// updates and the user-interface thread draws.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class ThKvw;

class XProgressCtrl
{
public:
    struct Snapshot
    {
        int position = 0;
        int lower = 0;
        int upper = 100;
        std::string text;
    };

    XProgressCtrl(int pane, ThKvw* owner);
    ~XProgressCtrl();
    XProgressCtrl(const XProgressCtrl&) = delete;
    XProgressCtrl& operator=(const XProgressCtrl&) = delete;

    // Any thread.
    void SetText(const std::string& text);
    void SetRange(int lower, int upper);
    void SetPos(int position);
    void OffsetPos(int delta);
    void SetStep(int step);
    void StepIt();
    void RequestCancel();
    bool IsCancelRequested() const;

    Snapshot GetSnapshot() const;
    // True once after each change; the drawing side polls it.
    bool TakeChanged();

    int GetPane() const { return m_pane; }
    ThKvw* GetOwner() const { return m_owner; }
    void ForgetOwner() { m_owner = nullptr; }

private:
    void Touch();

    const int m_pane;
    ThKvw* m_owner;
    mutable std::mutex m_mutex;
    Snapshot m_state;
    int m_step = 10;
    bool m_changed = true;
    bool m_cancel = false;
};

// Layout of a worker's progress pane, without drawing.
// The x where the filled part ends in a client area of the given width.
int ProgressFillEdge(const XProgressCtrl::Snapshot& state, int width);
// The text cut to fit width - 10 pixels, ending in "..." when cut.
std::string FitProgressText(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

// Registry of the live progress states.
bool IsLiveProgressCtrl(const XProgressCtrl* ctrl);
// Drops the states whose owner left the worker list; answers how many.
int DeleteOrphanedProgressCtrls();

// A click on a worker's progress pane shows the e-mail progress windows (application services).
void OnProgressPaneClicked();
