#include "search/SearchHistory.h"

#include <algorithm>

#include "foundation/IniFile.h"
#include "foundation/UtilText.h"

const CSearchParams* CSearchParamsArray::At(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[std::size_t(index)].get() : nullptr;
}

int CSearchParamsArray::Find(const std::string& key, bool caseSensitive) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const std::string& main = m_entries[std::size_t(i)]->mainKey;
        if (caseSensitive ? main == key : main.size() == key.size() && StartsWithNoCase(main, key)) return i;
    }
    return -1;
}

void CSearchParamsArray::Add(std::unique_ptr<CSearchParams> entry, bool caseSensitive)
{
    if (!entry) return;
    const int found = Find(entry->mainKey, caseSensitive);
    if (found >= 0) m_entries.erase(m_entries.begin() + found);
    m_entries.insert(m_entries.begin(), std::move(entry));
    if (m_entries.size() > std::size_t(kSearchHistoryLimit)) m_entries.resize(std::size_t(kSearchHistoryLimit));
}

CSearchParamsArray& GetSearchHistory()
{
    static CSearchParamsArray history;
    return history;
}

CSearchDlgSettings& GetSearchDlgSettings()
{
    static CSearchDlgSettings settings;
    return settings;
}

void ExchangeSearchDlgSettings(CSettingsIniFile& file, CSearchDlgSettings& s)
{
    const CSearchDlgSettings d;
    file.ExchangeInt("SearchType", s.searchType, d.searchType);
    file.ExchangeInt("dSearchCollapsed", s.collapsed, d.collapsed);
    file.ExchangeWord("LastOpMode", s.lastOpMode, d.lastOpMode);
    file.ExchangeTimeSpan("MinDate", s.minDate, d.minDate);
    file.ExchangeTimeSpan("MaxDate", s.maxDate, d.maxDate);
    file.ExchangeInt("SearchAllTopics", s.allTopics, d.allTopics);
    file.ExchangeInt("PassBarriers", s.passBarriers, d.passBarriers);
    file.ExchangeDWord("Options1", s.kindWord1, d.kindWord1);
    file.ExchangeDWord("Options2", s.kindWord2, d.kindWord2);
    if (!file.IsWriteMode() && (s.searchType < 0 || s.searchType > 5)) s.searchType = 0;
}

void ExchangeSearchDlgSettings(CSettingsIniFile& file) { ExchangeSearchDlgSettings(file, GetSearchDlgSettings()); }

namespace {

std::string Numbered(const char* name, int index) { return name + std::to_string(index); }

void ExchangeEntry(CSettingsIniFile& file, CSearchParams& p, int i)
{
    const CSearchParams d;
    auto str = [&](const char* name, std::string& value) { file.ExchangeString(Numbered(name, i).c_str(), value, ""); };
    auto num = [&](const char* name, int32_t& value, int32_t def) {
        int v = value;
        file.ExchangeInt(Numbered(name, i).c_str(), v, def);
        value = v;
    };
    auto word = [&](const char* name, uint32_t& value) { file.ExchangeDWord(Numbered(name, i).c_str(), value, 0); };
    str("MainKey", p.mainKey);
    str("SearchKey", p.searchKey);
    str("FileMask", p.fileMask);
    num("SearchType", p.searchType, d.searchType);
    num("CaseSensitive", p.caseSensitive, d.caseSensitive);
    num("WholeWords", p.wholeWords, d.wholeWords);
    num("LookInCaption", p.lookInCaption, d.lookInCaption);
    num("LookInText", p.lookInText, d.lookInText);
    num("PassBarriers", p.passBarriers, d.passBarriers);
    num("SearchAllTopics", p.allTopics, d.allTopics);
    num("SearchWithinFilter", p.withinFilter, d.withinFilter);
    word("OptionsOne", p.kindWord1);
    word("OptionsTwo", p.kindWord2);
    str("FontName", p.fontName);
    word("Styles", p.styles);
    num("ColorEnable", p.colorEnabled, d.colorEnabled);
    num("Color", p.color, d.color);
    file.ExchangeBool(Numbered("SearchWebCache", i).c_str(), p.webCache, false);
}

} // namespace

void ExchangeSearchHistory(CSearchParamsArray& history, CSettingsIniFile& file)
{
    const bool writing = file.IsWriteMode();
    if (!writing && !file.HasSection("SearchDlgHistory")) return;
    file.SelectSection("SearchDlgHistory");
    int count = history.GetCount();
    file.ExchangeInt("SearchDlgHistoryLength", count, 0);
    if (writing) {
        for (int i = 0; i < count; ++i) ExchangeEntry(file, *history.Entries()[std::size_t(i)], i);
        return;
    }
    history.Clear();
    count = std::clamp(count, 0, 1000);
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<CSearchParams>();
        ExchangeEntry(file, *entry, i);
        history.Append(std::move(entry));
    }
}

void ExchangeSearchHistory(CSettingsIniFile& file) { ExchangeSearchHistory(GetSearchHistory(), file); }
