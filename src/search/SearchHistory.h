#pragma once
// The Search dialog's program-wide settings and its history of whole searches, with their
// exchange in the settings file (sections "Search" and "SearchDlgHistory").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/SearchOptions.h"

class CSettingsIniFile;

// One history entry: everything needed to run a search again.
struct CSearchParams {
    std::string mainKey;
    std::string searchKey;
    std::string fileMask;
    int32_t searchType = 0;
    int32_t caseSensitive = 0;
    int32_t wholeWords = 0;
    int32_t lookInCaption = 1;
    int32_t lookInText = 1;
    int32_t passBarriers = 0;
    int32_t allTopics = 1;
    int32_t withinFilter = 0;
    uint32_t kindWord1 = 0;
    uint32_t kindWord2 = 0;
    std::string fontName;
    uint32_t styles = 0;
    int32_t colorEnabled = 0;
    int32_t color = -1;
    bool webCache = false;

    bool operator==(const CSearchParams&) const = default;
};

constexpr int kSearchHistoryLimit = 20;

// Newest first.
class CSearchParamsArray
{
public:
    const std::vector<std::unique_ptr<CSearchParams>>& Entries() const { return m_entries; }
    int GetCount() const { return int(m_entries.size()); }
    const CSearchParams* At(int index) const;
    void Clear() { m_entries.clear(); }
    void Append(std::unique_ptr<CSearchParams> entry) { m_entries.push_back(std::move(entry)); }

    // The entry whose main key is the key: byte for byte when case sensitive, else with ASCII
    // letters compared without case; -1 when none.
    int Find(const std::string& key, bool caseSensitive) const;
    // The key's earlier entry goes, the new one comes first; the oldest beyond 20 are dropped.
    void Add(std::unique_ptr<CSearchParams> entry, bool caseSensitive);

private:
    std::vector<std::unique_ptr<CSearchParams>> m_entries;
};

CSearchParamsArray& GetSearchHistory();

// The settings the Search dialog owns.
struct CSearchDlgSettings {
    int searchType = 0;
    int collapsed = 1;
    uint16_t lastOpMode = 0;
    int64_t minDate = 0;
    int64_t maxDate = 0;
    int allTopics = 1;
    int passBarriers = 0;
    uint32_t kindWord1 = kDefaultKindWord1;
    uint32_t kindWord2 = kDefaultKindWord2;
};

CSearchDlgSettings& GetSearchDlgSettings();

// The keys above in the selected section "Search".
void ExchangeSearchDlgSettings(CSettingsIniFile& file, CSearchDlgSettings& settings);
void ExchangeSearchDlgSettings(CSettingsIniFile& file);
// The section "SearchDlgHistory": read only when the file has it, always written.
void ExchangeSearchHistory(CSearchParamsArray& history, CSettingsIniFile& file);
void ExchangeSearchHistory(CSettingsIniFile& file);
