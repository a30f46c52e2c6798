/*
 * Holds one program-wide topic number, -1 until the first set, and passes it to the installed help
 * opener on request.
 */
#include "foundation/HelpTopic.h"

#include <atomic>

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"

namespace {

std::atomic<int> g_topic{-1};

} // namespace

void SetHelpTopic(int topic)
{
    if (topic == 0)
        ReportAssertFailure("HelpTopic", 14);
    g_topic = topic;
}

int GetHelpTopic() { return g_topic; }

void ShowHelpTopic() { FoundationHost().help.Get().OpenHelp(g_topic); }
