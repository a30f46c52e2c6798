/*
 * Offers a command to one target after another until one takes it, and separately keeps the
 * element whose context menu is open; the caller copies that state into the route and clears it
 * when the result says so.
 */
#include "app/CommandRouting.h"

#include <atomic>

namespace {

std::atomic<CElementData*> g_contextElement{nullptr};

bool Offer(ICommandTarget* target, int command, bool execute)
{
    return target && target->RouteCommand(command, execute);
}

} // namespace

void SetContextElement(CElementData* element) { g_contextElement = element; }
CElementData* GetContextElement() { return g_contextElement; }

CRouteResult RouteCommand(const CCommandRoute& route, int command, bool execute)
{
    CRouteResult result;
    auto handled = [&result](ICommandTarget* by) {
        result.outcome = RouteOutcome::Handled;
        result.handledBy = by;
        return result;
    };

    // With a context view set, the focus, the start-up check and the current-item check are all
    // passed over.
    if (route.contextView) {
        for (ICommandTarget* target : {route.contextView, route.frame}) {
            if (Offer(target, command, execute)) {
                // An enabling update must not use up the context element.
                result.clearContextElement = execute;
                return handled(target);
            }
        }
        return result;
    }
    if (Offer(route.focus, command, execute))
        return handled(route.focus);
    if (!route.acceptingCommands) {
        result.outcome = RouteOutcome::Swallowed;
        return result;
    }
    if (!route.hasCurrentItem) {
        result.outcome = RouteOutcome::NoCurrentItem;
        return result;
    }
    // The focused view has already declined, so it isn't asked twice.
    if (route.currentView != route.focus && Offer(route.currentView, command, execute))
        return handled(route.currentView);
    if (Offer(route.frame, command, execute))
        return handled(route.frame);
    return result;
}
