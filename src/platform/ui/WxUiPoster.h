// The user-interface poster over the wx event loop (CallAfter on the application object).
#pragma once

#include "platform/UiBridge.h"

class CWxUiPoster : public IUiPoster {
public:
    void Post(std::function<void()> call) override;
    bool IsUiThread() const override;
};

// Registers one process-wide CWxUiPoster; call once the wx application object exists.
void InstallWxUiPoster();
