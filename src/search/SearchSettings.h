#pragma once
// The program-wide options of the search dialogs (section "Search" of the settings file). Every
// dialog reads and writes them here; the history lists keep their items joined by 0x01.

#include <cstdint>
#include <string>

class CSettingsIniFile;

struct CSearchSettings
{
    int lookInText = 1;
    int lookInCaption = 1;
    int caseSensitive = 0;
    int wholeWordsOnly = 0;
    int smartCapitalize = 0;
    std::string from;
    std::string to;
    int maxHistoryCount = 20;
    uint32_t styles = 0;
    std::string fontName;
    int color = -1;
    std::string fileMask;
    std::string fileMaskHistory;
};

// The one home of those values.
CSearchSettings& SearchSettings();

// Reads or writes section "Search".
void ExchangeSearchSettings(CSettingsIniFile& file);
