/*
 * Holds one settings object for the whole process and passes its fields through the settings file,
 * with a freshly built object supplying the numeric defaults.
 */
#include "search/SearchSettings.h"

#include "foundation/IniFile.h"

CSearchSettings& SearchSettings()
{
    // Built on the first call and kept until the program ends, so returned references stay valid.
    static CSearchSettings settings;
    return settings;
}

void ExchangeSearchSettings(CSettingsIniFile& file)
{
    CSearchSettings& s = SearchSettings();
    const CSearchSettings d;
    file.SelectSection("Search");
    file.ExchangeInt("LookInText", s.lookInText, d.lookInText);
    file.ExchangeInt("LookInCaption", s.lookInCaption, d.lookInCaption);
    file.ExchangeInt("CaseSensitive", s.caseSensitive, d.caseSensitive);
    file.ExchangeInt("WholeWordsOnly", s.wholeWordsOnly, d.wholeWordsOnly);
    file.ExchangeInt("SmartCapitalize", s.smartCapitalize, d.smartCapitalize);
    file.ExchangeSplitString("From", s.from, '\x01', "");
    file.ExchangeSplitString("To", s.to, '\x01', "");
    file.ExchangeInt("maxHistoryCount", s.maxHistoryCount, d.maxHistoryCount);
    // The history must hold at least one entry, so a stored 0 or -3 becomes the default 20.
    if (s.maxHistoryCount < 1) s.maxHistoryCount = d.maxHistoryCount;
    file.ExchangeDWord("Styles", s.styles, d.styles);
    file.ExchangeString("FontName", s.fontName, "");
    file.ExchangeInt("Color", s.color, d.color);
    file.ExchangeString("FileMask", s.fileMask, "");
    file.ExchangeSplitString("FileMaskHistory", s.fileMaskHistory, '\x01', "");
}
