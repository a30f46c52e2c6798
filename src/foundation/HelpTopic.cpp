#include "foundation/HelpTopic.h"

#include <atomic>
#include <mutex>

#include "foundation/AppUtil.h"

namespace {

std::atomic<int> g_topic{-1};
std::mutex g_openerLock;
std::function<void(int)> g_opener;

} // namespace

void SetHelpTopic(int topic)
{
    if (topic == 0)
        ReportAssertFailure("HelpTopic", 14);
    g_topic = topic;
}

int GetHelpTopic() { return g_topic; }

void ShowHelpTopic()
{
    std::function<void(int)> opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        opener = g_opener;
    }
    if (opener)
        opener(g_topic);
    else
        TraceOut("Help topic %d asked for\n", g_topic.load());
}

void SetHelpOpener(std::function<void(int topic)> opener)
{
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_opener = std::move(opener);
}
