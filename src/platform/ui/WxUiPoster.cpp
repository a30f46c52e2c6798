#include "platform/ui/WxUiPoster.h"

#include <wx/app.h>
#include <wx/thread.h>

void CWxUiPoster::Post(std::function<void()> call) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(call));
}

bool CWxUiPoster::IsUiThread() const { return wxIsMainThread(); }

void InstallWxUiPoster() {
    static CWxUiPoster poster;
    SetUiPoster(&poster);
}
