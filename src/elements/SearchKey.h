#pragma once
// CSearchKey: one search key (at most 255 bytes, case and whole-word options, style criteria)
// and its scanner over item texts. The scan steps over font, layout and print commands, so a
// key matches across formatting; it looks into the bodies of comment-family commands and the
// file names of attachments, and never matches across those commands or a field separator.
// The style test and the attachment names are element operations the item answers.

#include <array>
#include <cstdint>
#include <string>

class CArchive;
class CElementData;
class CSettingsIniFile;

// The options a key and an expression share: letter case, whole words and the style criteria.
struct CSearchOptions
{
    bool m_bCaseSensitive = false;
    bool m_bWholeWords = false;
    uint32_t m_nStyles = 0;
    std::string m_strFontName;
    int32_t m_nColor = -1;

    // Bits of the flag byte above the options' own, free for the owner's use.
    static constexpr uint8_t kFirstFreeBit = 32;
    // The flag byte (the options' bits and extraBits), then the optional style word, face name
    // and colour.
    void StoreOptions(CArchive& ar, uint8_t extraBits) const;
    // Reads what StoreOptions wrote; returns the flag byte.
    uint8_t LoadOptions(CArchive& ar);
    int64_t GetOptionsArchiveSize() const;
    // The keys CaseSensitive, WholeWords, Styles, FontName and Color of the current section.
    void ExchangeOptions(CSettingsIniFile& file);
};

class CSearchKey : public CSearchOptions
{
public:
    static constexpr int32_t kMaxKeyLength = 255;
    static constexpr char kWildcard = '\x1F';

    // Style criteria bits.
    enum : uint32_t { STYLE_BOLD = 0x100, STYLE_ITALIC = 0x200, STYLE_STRIKEOUT = 0x400, STYLE_UNDERLINE = 0x800 };
    static constexpr int32_t kDefaultColor = 16;
    static constexpr int32_t kAnyColorButDefault = 17;

    CSearchKey();
    virtual ~CSearchKey() = default;
    CSearchKey(const CSearchKey&) = default;
    CSearchKey& operator=(const CSearchKey&) = default;

    void SetKey(const std::string& text);
    void SetCaseSensitive(bool on);
    // Every field, the shift table included.
    void CopyFrom(const CSearchKey& other);
    const std::string& GetKey() const { return m_strKey; }
    int32_t GetKeyLength() const { return m_lenKey; }
    bool HasStyleCriteria() const { return m_nStyles != 0 || !m_strFontName.empty() || m_nColor >= 0; }

    // Offset from text of the first match in [text, text + length), or -1; sets m_nMatchLength.
    // With itemCriteriaOnly the item's caption attributes serve the style criteria; with styled
    // the item's styled text must end with the range and every match must carry the styles.
    // Callers set m_nCommandState to -1 before a fresh scan.
    int32_t FindInText(const char* text, int32_t length, CElementData* item, bool itemCriteriaOnly, bool styled);
    // Whether the key is found inside the command at cmd (which runs at most to end).
    bool FindInCommand(const char* cmd, const char* end, CElementData* item);

    // Flag byte, the optional style word, face name and colour, then the key text.
    void Serialize(CArchive& ar);
    int32_t GetArchiveSize() const;
    // The keys of the section the caller made current.
    void ExchangeSettings(CSettingsIniFile& file);

    int32_t m_idxWildcard = -1;
    int32_t m_nMatchLength = 0;
    // -1 normal; >= 0 the offset inside a command's body of the last match in it; below -1
    // minus the number of bytes the scan skips next.
    int32_t m_nCommandState = -1;

protected:
    const std::string& ActiveKey() const { return m_bCaseSensitive ? m_strKeyAsIs : m_strKeyUpper; }

private:
    void BuildSkipTable();
    char Fold(char c) const;
    bool KeyByteMatches(char keyByte, char textByte) const;
    int32_t ScanRange(const char* text, const char* end, CElementData* item, bool styled, int32_t docBase,
                      bool inCommand);
    int32_t ScanOneByte(const char* text, const char* end, CElementData* item, bool styled, int32_t docBase,
                        bool inCommand);
    bool MatchAtCommand(const char*& p, const char* text, const char* end, CElementData* item, bool styled,
                        int32_t docBase);
    int32_t StyledRun(const char* text, const char* end, CElementData* item, int32_t docBase);
    bool PassesItemCriteria(CElementData* item) const;
    const char* FirstEdgeMatch(const char* from, const char* stretchEnd) const;
    bool MayMatch(const char* text, const char* end) const;

    std::string m_strKey;
    std::string m_strKeyAsIs;
    std::string m_strKeyUpper;
    int32_t m_lenKey = 0;
    std::array<uint8_t, 256> m_skip{};
    bool m_edgeBytes = false;
    char m_edgeFirst[2] = {};
    char m_edgeLast[2] = {};
    // Bit k of entry b: b matches the key's byte k (the first 32).
    std::array<uint32_t, 256> m_placesOf{};
};

// The Find command's key (settings section "Find").
extern CSearchKey g_findKey;

// Gives the replacement the letter case of the found text: all small when the found text has
// no capital, all capitals when it starts with one and has no small letter after it, a capital
// and small letters when it starts with a capital followed only by small letters; else as typed.
void AdaptReplacementCase(const std::string& found, std::string& replacement);
// The Smart Capitalize option of the replace dialog: the same rules.
inline void SmartCapitalize(const std::string& found, std::string& replacement)
{
    AdaptReplacementCase(found, replacement);
}

// Case mapping of one byte of the system code page.
char UpperCodePageChar(char c);
char LowerCodePageChar(char c);
bool IsCodePageAlnum(char c);
