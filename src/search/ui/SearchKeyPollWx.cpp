#include "search/ui/SearchKeyPollWx.h"

#include <chrono>

#include <wx/evtloop.h>

#include "foundation/ui/WindowUtilWx.h"
#include "search/SearchHost.h"

namespace {

constexpr auto kSliceTime = std::chrono::milliseconds(20);

class CSearchKeyPollWx final : public ISearchKeyPoll
{
public:
    void BeginSlice() override { m_start = std::chrono::steady_clock::now(); }
    bool ShouldPause() override
    {
        if (std::chrono::steady_clock::now() - m_start >= kSliceTime) return true;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        return loop && loop->Pending();
    }
    bool IsEscapePending() override { return ::IsEscapePending(true); }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace

void InstallSearchKeyPoll(bool install)
{
    static CSearchKeyPollWx poll;
    SearchHost().keyPoll.Install(install ? &poll : nullptr);
}
