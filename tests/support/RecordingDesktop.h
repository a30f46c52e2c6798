#pragma once
// A desktop that records the addresses handed to it instead of opening a browser, and the
// e-mails made for mail links while it stands for the desktop's mail program.

#include <string>
#include <vector>

#include "elements/ElementsHost.h"

class CRecordingDesktop : public IElementDesktop
{
public:
    bool OpenAddress(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }
    bool IsDefaultMailClient() override { return defaultMailClient; }
    bool CreateEMailTo(const std::string& mailto) override
    {
        mailed.push_back(mailto);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<std::string> mailed;
    bool defaultMailClient = false;
};
