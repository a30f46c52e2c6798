#include <cstdio>
#include <cstring>

#include "foundation/LogFont.h"

int DevModeText(DEVMODE* mode, std::string* text, bool write)
{
    if (!mode || !text) return 0;
    if (write) {
        mode->dmSize = sizeof(DEVMODE);
        char name[CCHDEVICENAME + 1] = {};
        std::memcpy(name, mode->dmDeviceName, CCHDEVICENAME);
        char buffer[400];
        int len = std::snprintf(buffer, sizeof buffer,
                                "%u,%u,%u,%u,%ld,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s-",
                                mode->dmSpecVersion, mode->dmDriverVersion, mode->dmSize, mode->dmDriverExtra,
                                static_cast<long>(static_cast<LONG>(mode->dmFields)), mode->dmOrientation,
                                mode->dmPaperSize, mode->dmPaperLength, mode->dmPaperWidth, mode->dmScale,
                                mode->dmCopies, mode->dmDefaultSource, mode->dmPrintQuality, mode->dmColor,
                                mode->dmDuplex, mode->dmYResolution, mode->dmTTOption, name);
        if (len < 0) len = 0;
        if (len > 260) len = 260;
        text->assign(buffer, static_cast<std::size_t>(len));
        return len;
    }
    // Each number goes only into its own member; reading stops at the first one that fails.
    const char* p = text->c_str();
    bool more = true;
    auto number = [&p, &more](long& out) {
        char* end = nullptr;
        long value = std::strtol(p, &end, 10);
        if (end == p || !more) return false;
        out = value;
        more = *end == ',';
        p = more ? end + 1 : end;
        return true;
    };
    long value = 0;
    for (int i = 0; i < 4; ++i)
        if (!number(value)) return 1;
    if (!number(value)) return 1;
    mode->dmFields = static_cast<DWORD>(value);
    SHORT* shorts[] = {&mode->dmOrientation, &mode->dmPaperSize,     &mode->dmPaperLength, &mode->dmPaperWidth,
                       &mode->dmScale,       &mode->dmCopies,        &mode->dmDefaultSource, &mode->dmPrintQuality,
                       &mode->dmColor,       &mode->dmDuplex,        &mode->dmYResolution, &mode->dmTTOption};
    for (SHORT* member : shorts) {
        if (!number(value)) return 1;
        *member = static_cast<SHORT>(value);
    }
    if (!more) return 1;
    // The name ends at the writer's final "-", so names holding "-" come back whole.
    std::string rest = p;
    std::size_t dash = rest.rfind('-');
    if (dash != std::string::npos) rest.erase(dash);
    if (rest.size() > CCHDEVICENAME - 1) rest.resize(CCHDEVICENAME - 1);
    std::memset(mode->dmDeviceName, 0, CCHDEVICENAME);
    std::memcpy(mode->dmDeviceName, rest.data(), rest.size());
    return 1;
}
