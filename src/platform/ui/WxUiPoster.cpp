/*
 * Queues calls onto the wx event loop; a call posted without an application object is dropped.
 */
#include "platform/ui/WxUiPoster.h"

#include <wx/app.h>
#include <wx/thread.h>

#include "platform/PlatformHost.h"

void CWxUiPoster::Post(std::function<void()> call) {
    if (wxAppConsole* app = wxAppConsole::GetInstance()) app->CallAfter(std::move(call));
}

bool CWxUiPoster::IsUiThread() const { return wxIsMainThread(); }

void InstallWxUiPoster() {
    // Static, because the host keeps using the pointer after this returns.
    static CWxUiPoster poster;
    PlatformHost().uiPoster.Install(&poster);
}
