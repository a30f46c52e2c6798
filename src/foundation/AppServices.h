#pragma once
// What the foundation asks of the application: posting a queued action to the user-interface
// thread, the e-mail progress windows, today's date, the active item's text for keywords and the
// toolbar pictures that follow a state, and the answers the user asked not to be asked again.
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
    // The answer kept in the settings under a question's "don't ask again" key; false when none
    // is kept (the default).
    virtual bool GetKeptAnswer(const std::string& /*key*/, int& /*answer*/) { return false; }
    // Keeps the answer under the key in the settings. Default nothing.
    virtual void KeepAnswer(const std::string& /*key*/, int /*answer*/) {}
};

// The installed host (never null); installing null restores the default. Answers the previous.
IAppServicesHost& GetAppServicesHost();
IAppServicesHost* SetAppServicesHost(IAppServicesHost* host);
