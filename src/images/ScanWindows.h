#pragma once
// What scanning asks of the windows: the source list, the options of a source, the quality
// before a picture is stored, and the progress while a scan runs. Every method is MAY; the
// defaults work without a display.

#include <string>
#include <vector>

class CScanDevice;
class CScanEngine;
struct CScanSourceInfo;

class IScanWindows
{
public:
    virtual ~IScanWindows() = default;
    // MAY: the index of the source the user chose, -1 when cancelled; by default none is chosen.
    virtual int ChooseSource(const std::vector<CScanSourceInfo>& sources, const std::string& current);
    // MAY: lets the user set the options of the open source; false when cancelled. By default the
    // source scans as it stands.
    virtual bool EditOptions(CScanDevice& device);
    // MAY: the image compression dialog before a scanned picture is stored; false drops it. By
    // default the quality stays.
    virtual bool ConfirmQuality(int& quality);
    // MAY: a scan began on its worker, and it ended (after the picture was delivered or dropped);
    // by default nothing is shown.
    virtual void ScanStarted(CScanEngine& engine);
    virtual void ScanEnded(CScanEngine& engine);
};
