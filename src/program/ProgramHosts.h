#pragma once
// The installation of every host of the program, in one place.

#include "app/AppHosts.h"

// The application's data-file answers with the calendar's: the text ticklers of converted cards
// of the previous format become calendar ticklers when the user asked for it.
class CProgramDataFileHost : public CAppDataFileHost
{
public:
    void SetImportOldTicklers(bool add) override { m_importOldTicklers = add; }
    CElementData* ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                           const std::string& path, int buffer) override;

private:
    bool m_importOldTicklers = false;
};

// Every host, the windows' included: the program calls it once at start, before the application
// object exists. Defined in ui/ (it needs the display).
void InstallProgramHosts();

// The part of InstallProgramHosts that needs no display: the models' hosts and the ciphers. The
// first thing InstallProgramHosts does; the tests without a display install through it.
void InstallProgramModelHosts();

