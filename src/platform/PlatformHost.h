#pragma once
// What the platform layer asks of the user interface above it: the desktop's clipboard and the
// user-interface thread's event loop. The program installs both at start-up (InstallProgramHosts);
// every method is MAY, its default the least that works without a display.

#include "platform/DataSource.h"
#include "platform/HostSlot.h"
#include "platform/UiBridge.h"

struct CPlatformHost {
    CHostSlot<IClipboardHost> clipboard{"platform: clipboard"};
    CHostSlot<IUiPoster> uiPoster{"platform: user-interface thread"};
    CHostSlot<IClipboardPictureCodec> clipboardPictures{"platform: clipboard pictures"};
};

CPlatformHost& PlatformHost();
