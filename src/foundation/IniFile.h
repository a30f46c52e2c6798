// The settings file "KV.INI": read whole at start-up, written whole on save. Each setting is
// exchanged by one call that works in both directions and takes the default; a value equal to
// its default is not written, so the file holds only what the user changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

struct RECT;
struct POINT;
struct LOGFONT;
struct DEVMODE;
struct GUID;
class CTime;
class CCalDate;

constexpr const char* kSettingsFileName = "KV.INI";
constexpr std::size_t kMaxSettingsLine = 4096;
constexpr std::size_t kMaxSettingsListLine = 10240;

class CSettingsIniFile {
public:
    // path null: the data folder followed by "KV.INI". Read mode reads the file at once.
    CSettingsIniFile(bool writeMode, const char* path = nullptr);
    ~CSettingsIniFile();
    CSettingsIniFile(const CSettingsIniFile&) = delete;
    CSettingsIniFile& operator=(const CSettingsIniFile&) = delete;

    bool Save();
    bool FileExists() const;
    bool IsWriteMode() const { return m_writeMode; }
    bool IsLegacy() const { return m_legacy; }
    bool IsDone() const { return m_done; }
    const std::string& GetPath() const { return m_path; }

    int SelectSection(const char* name);
    void WriteVersion(int high, int low);
    void GetVersion(int& high, int& low) const;

    void AddLine(const char* key, const std::string& value, std::size_t maxLength = kMaxSettingsLine);
    // Write mode: carries every line of a file read before into this one, except the keys that
    // replaced names (section, key) and that the caller writes itself.
    void KeepLinesOf(const CSettingsIniFile& source,
                     const std::vector<std::pair<std::string, std::string>>& replaced);
    bool FindValue(const char* key, std::string& out, std::size_t maxLength = kMaxSettingsLine);

    // Write mode: every key passed to an exchange is noted (written or not, as it equals its
    // default); this carries every line of source whose key was not noted in its section, so a
    // file written whole keeps the settings of parts that did not take part in the exchange.
    void KeepUnexchangedLinesOf(const CSettingsIniFile& source);
    // Notes a key as exchanged in a section without writing it (a key that moved elsewhere).
    void MarkExchanged(const char* section, const char* key);
    // Notes every key of the section as exchanged: the caller writes the section whole.
    void MarkSectionExchanged(const char* section);
    bool HasSection(const char* name) const;
    const std::vector<std::string>& GetSectionNames() const { return m_sectionNames; }

    void ExchangeString(const char* key, std::string& value, const char* def);
    void ExchangeInt(const char* key, int& value, int def);
    void ExchangeLong(const char* key, long& value, long def);
    void ExchangeUInt(const char* key, unsigned& value, unsigned def);
    void ExchangeByte(const char* key, std::uint8_t& value, std::uint8_t def);
    void ExchangeWord(const char* key, std::uint16_t& value, std::uint16_t def);
    void ExchangeDWord(const char* key, std::uint32_t& value, std::uint32_t def);
    void ExchangeBool(const char* key, bool& value, bool def);
    void ExchangeChar(const char* key, char& value, char def);
    void ExchangeDouble(const char* key, double& value, double def);
    void ExchangeFloat(const char* key, float& value, float def);
    void ExchangeTime(const char* key, CTime& value, const CTime& def);
    // A time span in seconds.
    void ExchangeTimeSpan(const char* key, std::int64_t& seconds, std::int64_t def);
    void ExchangeDate(const char* key, CCalDate& value, const CCalDate& def);
    void ExchangePoint(const char* key, POINT& value, const POINT& def);
    void ExchangeRect(const char* key, RECT& value, const RECT& def);
    void ExchangeFont(const char* key, LOGFONT& value, const LOGFONT& def);
    void ExchangeDevMode(const char* key, DEVMODE& value, const DEVMODE* def);
    void ExchangeGuid(const char* key, GUID& value);
    void ExchangeStringList(const char* key, std::vector<std::string>& list);
    void ExchangeSplitString(const char* key, std::string& value, char separator, const char* def);

    // The text form of a font; reading answers false (font unchanged) for a damaged text.
    static std::string FontToText(const LOGFONT& font);
    static bool TextToFont(const std::string& text, LOGFONT& font);

private:
    void Read();
    // Read mode: the value of key, false when missing. Write mode: adds the line when differs.
    bool Exchange(const char* key, std::string& text, bool differs);
    bool ReadStringValue(const char* key, std::string& value);

    int m_versionHigh = 0;
    int m_versionLow = 0;
    std::string m_path;
    bool m_done = false;
    bool m_writeMode = false;
    bool m_legacy = false;
    int m_section = -1;
    std::vector<std::string> m_sectionNames;
    std::vector<std::string> m_sectionTexts;
    std::vector<std::vector<std::string>> m_sectionLines;
    std::size_t m_cursor = std::string::npos;
    // Write mode: (section, key) of every exchanged key; split strings note their stem.
    std::set<std::pair<std::string, std::string>> m_exchanged;
    std::set<std::pair<std::string, std::string>> m_exchangedStems;
    std::set<std::string> m_exchangedSections;
    void NoteExchanged(const char* key);
    template <class Keep> void KeepLines(const CSettingsIniFile& source, Keep keep);
    // Read mode: where each key's lines start in a section, made on first use.
    const std::unordered_map<std::string, std::vector<std::size_t>>& SectionIndex(std::size_t section);
    std::vector<std::optional<std::unordered_map<std::string, std::vector<std::size_t>>>> m_sectionIndex;
};

