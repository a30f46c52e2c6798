#pragma once
// The application's data-file answers with the calendar's: the text ticklers of converted cards
// of the previous format become calendar ticklers when the user asked for it.

#include "app/AppHosts.h"

class CCalendarDataFileHost : public CAppDataFileHost
{
public:
    void SetImportOldTicklers(bool add) override { m_importOldTicklers = add; }
    CElementData* ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                           const std::string& path, int buffer) override;

private:
    bool m_importOldTicklers = false;
};
