#pragma once
// Phone-number formats, their settings in section "Dialer", the recognition of a number in a text
// and its canonical international form.

#include <memory>
#include <string>
#include <vector>

class CSettingsIniFile;

class CPhoneSpec
{
public:
    CPhoneSpec() = default;
    CPhoneSpec(std::string typeName, std::string formatText) : name(std::move(typeName)), format(std::move(formatText)) {}
    // From a settings value "name|format"; without "|" the whole value is the name.
    static CPhoneSpec FromSetting(const std::string& value);
    std::string ToSetting() const { return name + "|" + format; }
    std::string DisplayLine() const { return name + "\t" + format; }
    // A format whose first character is a letter other than "A" and "C".
    bool IsPrefix() const;

    std::string name;
    std::string format;
};

// The lines of a list box that shows a format list, one per format.
class IPhoneSpecLines
{
public:
    virtual ~IPhoneSpecLines() = default;
    virtual void InsertLine(int index, const std::string& text) = 0; // index == count appends
    virtual void RemoveLine(int index) = 0;
    virtual void Clear() = 0;
    virtual void SelectLine(int index) = 0;
};

class CPhoneSpecList
{
public:
    CPhoneSpecList() = default;
    CPhoneSpecList(const CPhoneSpecList& other) { CopyFrom(other); }
    CPhoneSpecList& operator=(const CPhoneSpecList& other)
    {
        CopyFrom(other);
        return *this;
    }

    // Prefix formats first, each group by descending length. A format the user adds goes before
    // those of equal length; afterEquals (loading) puts it after them so a stored order stays.
    int InsertSorted(const CPhoneSpec& spec, IPhoneSpecLines* lines = nullptr, bool afterEquals = false);
    void RemoveAt(int index, IPhoneSpecLines* lines = nullptr);
    void RemoveAll();
    void CopyFrom(const CPhoneSpecList& other);
    void FillListBox(IPhoneSpecLines& lines) const;
    void InstallDefaults();
    // Reads "Format0", "Format1", ... until one is missing or empty; the defaults when none.
    void Load(CSettingsIniFile& file);
    void Save(CSettingsIniFile& file) const;

    int GetSize() const { return static_cast<int>(m_specs.size()); }
    bool IsEmpty() const { return m_specs.empty(); }
    const CPhoneSpec& At(int index) const { return m_specs[static_cast<size_t>(index)]; }
    const std::string& GetPrefixLetters() const { return m_prefixLetters; }
    int GetPrefixCount() const { return m_prefixCount; }

private:
    std::vector<CPhoneSpec> m_specs;
    std::string m_prefixLetters;
    int m_prefixCount = 0;
};

// Recently dialled numbers, most recent first, no repeats, at most 20.
class CRecentPhoneNumbers
{
public:
    static constexpr size_t kMaxNumbers = 20;
    void Add(const std::string& number);
    const std::vector<std::string>& GetNumbers() const { return m_numbers; }
    std::vector<std::string>& Numbers() { return m_numbers; }

private:
    std::vector<std::string> m_numbers;
};

// The telephony location: its country and city codes (empty when not configured).
struct CPhoneLocation
{
    std::string countryCode;
    std::string cityCode;
    bool IsKnown() const { return !countryCode.empty() || !cityCode.empty(); }
};

struct CPhoneMatch
{
    std::string number;
    CPhoneSpec spec;
};

// Rewrites text into its pattern in place; false for a format with a control character other
// than tab. Characters of keep stay as they are.
bool FormatToPattern(std::string& text, const char* keep = nullptr);

// The number at caret (an index into text, -1 for none) by the formats of list; false when none.
bool RecognizePhoneNumber(const CPhoneSpecList& list, const std::string& text, int caret, bool expand,
                          const CPhoneLocation& location, CPhoneMatch& match);

std::string CanonicalFromFormat(const std::string& number, const std::string& format, const CPhoneLocation& location);
std::string CanonicalFromLocation(const std::string& number, const CPhoneLocation& location);

// The "tel:" address of a number: "+" (when the number begins with it) and its digits only;
// empty when there is no digit.
std::string PhoneNumberUri(const std::string& number);

// The program-wide lists and the settings of section "Dialer".
CPhoneSpecList& ThePhoneSpecList();
CRecentPhoneNumbers& TheRecentPhoneNumbers();
CPhoneLocation& ThePhoneLocation();
// In the selected section "Dialer": "PhoneNumbers", the location codes and the formats.
void ExchangeDialerSettings(CSettingsIniFile& file);
