#include "platform/PlatformInstall.h"

#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxUiPoster.h"

void InstallPlatformWindows()
{
    InstallWxUiPoster();
    InstallWxClipboard();
}
