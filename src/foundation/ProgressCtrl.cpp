#include "foundation/ProgressCtrl.h"

#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/Threads.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

namespace {

struct Registry
{
    CKVMutex mutex;
    std::set<const XProgressCtrl*> live;
};

Registry& ProgressCtrlRegistry()
{
    static auto* registry = new Registry;
    return *registry;
}

} // namespace

XProgressCtrl::XProgressCtrl(int pane, ThKvw* owner) : m_pane(pane), m_owner(owner)
{
    Registry& r = ProgressCtrlRegistry();
    if (!LockWithDiagnostics(r.mutex, 1000)) {
        ASSERT_FAILED();
        return;
    }
    r.live.insert(this);
    r.mutex.Unlock();
}

XProgressCtrl::~XProgressCtrl()
{
    Registry& r = ProgressCtrlRegistry();
    if (!LockWithDiagnostics(r.mutex, 1000)) {
        ASSERT_FAILED();
        return;
    }
    r.live.erase(this);
    r.mutex.Unlock();
}

void XProgressCtrl::Touch() { m_changed = true; }

void XProgressCtrl::SetText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.text = text;
    Touch();
}

void XProgressCtrl::SetRange(int lower, int upper)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.lower = lower;
    m_state.upper = upper;
    m_state.position = std::clamp(m_state.position, std::min(lower, upper), std::max(lower, upper));
    Touch();
}

void XProgressCtrl::SetPos(int position)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.position = std::clamp(position, std::min(m_state.lower, m_state.upper), std::max(m_state.lower, m_state.upper));
    Touch();
}

void XProgressCtrl::OffsetPos(int delta)
{
    int position;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        position = m_state.position + delta;
    }
    SetPos(position);
}

void XProgressCtrl::SetStep(int step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_step = step;
}

void XProgressCtrl::StepIt()
{
    // Like the common control: past the upper end the bar starts again at the lower end.
    std::lock_guard<std::mutex> lock(m_mutex);
    int next = m_state.position + m_step;
    if (next > m_state.upper)
        next = m_state.lower + (next - m_state.upper);
    m_state.position = std::clamp(next, m_state.lower, m_state.upper);
    Touch();
}

void XProgressCtrl::RequestCancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancel = true;
}

bool XProgressCtrl::IsCancelRequested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancel;
}

XProgressCtrl::Snapshot XProgressCtrl::GetSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

bool XProgressCtrl::TakeChanged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool changed = m_changed;
    m_changed = false;
    return changed;
}

int ProgressFillEdge(const XProgressCtrl::Snapshot& state, int width)
{
    if (state.upper == state.lower)
        return 0;
    double edge = static_cast<double>(state.position - state.lower) * width / (state.upper - state.lower);
    return static_cast<int>(edge);
}

std::string FitProgressText(const std::string& text, int width, const std::function<int(const std::string&)>& measure)
{
    const int room = width - 10;
    std::string fitted = text;
    bool cut = false;
    int extent = measure(fitted);
    while (!fitted.empty() && room < extent) {
        fitted.pop_back();
        cut = true;
        extent = measure(fitted + "...");
    }
    return cut ? fitted + "..." : fitted;
}

bool IsLiveProgressCtrl(const XProgressCtrl* ctrl)
{
    Registry& r = ProgressCtrlRegistry();
    if (!LockWithDiagnostics(r.mutex, 1000))
        return true;
    bool live = r.live.count(ctrl) != 0;
    r.mutex.Unlock();
    return live;
}

int DeleteOrphanedProgressCtrls()
{
    Registry& r = ProgressCtrlRegistry();
    if (!LockWithDiagnostics(r.mutex, 1000)) {
        ASSERT_FAILED();
        return 0;
    }
    std::vector<XProgressCtrl*> orphans;
    for (const XProgressCtrl* ctrl : r.live) {
        ThKvw* owner = ctrl->GetOwner();
        if (owner && !IsWorkerInList(owner)) {
            TraceOut("XProgressCtrl have no owner thread!\n");
            orphans.push_back(const_cast<XProgressCtrl*>(ctrl));
        }
    }
    std::vector<int> panes;
    for (XProgressCtrl* ctrl : orphans) {
        TraceOut("Deleting XProgressCtrl.\n");
        ctrl->ForgetOwner();
        panes.push_back(ctrl->GetPane());
    }
    r.mutex.Unlock();
    // The pane's reference goes; the state dies with its last holder and leaves the registry.
    for (int pane : panes)
        FoundationHost().statusBar.Get().SetPaneProgress(pane, nullptr);
    return static_cast<int>(orphans.size());
}

void OnProgressPaneClicked() { FoundationHost().appServices.Get().ShowMailProgress(); }
