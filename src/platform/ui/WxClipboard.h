// The desktop's clipboard behind the clipboard host: plain text as the desktop's text (UTF-8,
// LF line ends), registered formats under their names, other standard formats left out.
#pragma once

#include "platform/DataSource.h"

class CWxClipboardHost : public IClipboardHost {
public:
    bool SetClipboard(std::unique_ptr<COleDataSource> source) override;
    bool GetClipboardData(UINT format, std::vector<BYTE>& data) override;
    bool IsClipboardFormatAvailable(UINT format) override;
};

// Installs one process-wide CWxClipboardHost; call once the wx application object exists.
void InstallWxClipboard();
