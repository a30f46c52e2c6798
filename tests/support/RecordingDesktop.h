#pragma once
// A desktop that records the addresses handed to it instead of opening a browser.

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
    std::vector<std::string> opened;
};
