#pragma once
// Document settings of section "Misc": stamp markers and their texts, paste and display switches.
// The count stamps' counter is the element model's StampCount, which template markers raise too.

#include <string>

class CSettingsIniFile;

struct CDocSettings
{
    std::string caretMarker = "^";
    std::string dateMarker = "@d";
    std::string datePrefix;
    std::string dateSuffix = " ";
    int dateLongFormat = 0;
    std::string timeMarker = "@t";
    std::string timePrefix;
    std::string timeSuffix = " ";
    int showSeconds = 0;
    std::string countMarker = "@k";
    std::string countPrefix;
    std::string countSuffix = " ";
    std::string durationPrefix;
    std::string durationSuffix = " ";
    std::string addressMarker = "@A";
    bool pasteHtmlWithUrl = false;
    int showParagraphs = 0;
};

extern CDocSettings theDocSettings;

// Extensions of files shown as plain text.
inline constexpr const char* theTextFileExtensions = "txt;asc;ini;inf;m3u;c;cpp;cxx;tli;h;tlh;inl;rc";

// Reads or writes the settings above, as the file's mode says.
void ExchangeDocumentSettings(CSettingsIniFile& file);
