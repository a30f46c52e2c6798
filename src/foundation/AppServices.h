#pragma once
// What the foundation asks of the application: posting a queued action to the user-interface
// thread, the e-mail progress windows, today's date, the active item's text for keywords and the
// toolbar pictures that follow a state.
// The application installs the real one at start-up; the defaults work without a main window.

#include <cstdint>
#include <string>

class CCalDate;
class CQueuedAction;
struct KeywordSource;

class IAppServicesHost
{
public:
    virtual ~IAppServicesHost() = default;

    // Runs the action on the user-interface thread and deletes it; the host owns it from here on.
    // False when it cannot be posted (the caller then deletes it). The default posts through the
    // user-interface poster (at once without one).
    virtual bool PostAction(CQueuedAction* action);
    // A click on a worker's progress pane: shows the e-mail progress windows. Default nothing.
    virtual void ShowMailProgress() {}
    // The calendar's today; the default is the local date now.
    virtual CCalDate GetToday();
    // The active item's caption and plain text; false when there is none (the default).
    virtual bool GetKeywordSource(KeywordSource& /*out*/) { return false; }
    // The command's picture in the main toolbar's button table and on its toolbars. Default
    // nothing.
    virtual void SetToolbarButtonImage(std::uint32_t /*command*/, int /*image*/) {}
};

// The installed host (never null); installing null restores the default. Answers the previous.
IAppServicesHost& GetAppServicesHost();
IAppServicesHost* SetAppServicesHost(IAppServicesHost* host);
