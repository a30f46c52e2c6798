#pragma once
// CCellProperty: the typed value and format of one database cell, column default or form field,
// with its value type description CCellProperty::CValueType. Optional parts are announced by
// switch bits and stored only when present. Columns hold one property per record, so a cell
// keeps only its value in line: the switch, property word, value type and rare parts (image,
// font, attribute words, zoom) form a format record that alike cells share and a cell copies
// before changing it; the display text is built from the value when asked, and kept only where
// it differs (formulas, the date-stamp marker, a number as typed).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CalDate.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class CCompressedImage;
struct LOGFONT;

using CStringList = std::vector<std::string>;

enum CellValueTypeCode : int {
    CVT_NONE = 0, CVT_TEXT = 1, CVT_DATE = 2, CVT_TIME = 3, CVT_NUMBER = 4, CVT_LIST = 5, CVT_CHECK = 6,
    CVT_IMAGE = 7,
};
enum CellNumberFormat : int {
    NF_NUMERICAL = 1, NF_INTEGER = 2, NF_PERCENTAGE = 3, NF_FRACTIONAL = 4, NF_EXPONENTIAL = 5, NF_CURRENCY = 6,
};
enum CellCurrencySymbol : int {
    CS_NONE = 0, CS_DOLLAR_BEFORE = 1, CS_DOLLAR_AFTER = 2, CS_EURO_BEFORE = 3, CS_EURO_AFTER = 4,
};
enum CellAlignment : int { ALIGN_BY_VALUE = 0, ALIGN_LEFT = 1, ALIGN_CENTER = 2, ALIGN_RIGHT = 3 };
// Kinds of columns and fields.
enum CellFieldKind : int {
    FK_NONE = 1, FK_TEXT = 2, FK_NUMERIC = 3, FK_DATE = 4, FK_LIST = 6, FK_CHECK = 8, FK_CURRENCY = 9,
    FK_TIME = 10, FK_IMAGE = 11,
};
// Modes of MergeFormat.
enum CellMergeMode : int { MERGE_FILL = 0, MERGE_OVERWRITE = 1, MERGE_ASSIGN = 2, MERGE_COMMON = 4 };

enum : std::uint16_t {
    VTS_TYPE = 0x1, VTS_NUMBER_FORMAT = 0x2, VTS_DECIMAL_SEPARATOR = 0x4, VTS_DECIMALS = 0x8,
    VTS_GROUP_SIZE = 0x10, VTS_THOUSANDS_SEPARATOR = 0x20, VTS_CURRENCY_SYMBOL = 0x40, VTS_SORTED = 0x80,
    VTS_LIST_VALUES = 0x100, VTS_LIST_DEFAULT = 0x200, VTS_LIST_LOOKUP = 0x400,
};
enum : std::uint32_t {
    PS_ALIGNMENT = 0x1, PS_ATTR_A = 0x2, PS_ATTR_B = 0x4, PS_ATTR_WORD = 0x8, PS_ATTR_C = 0x10,
    PS_ATTR_D = 0x20, PS_VALUE_TYPE = 0x80, PS_FONT = 0x100, PS_HAS_VALUE = 0x200, PS_ATTR_WORD2 = 0x400,
    PS_ATTR_E = 0x800, PS_ALT_FONT = 0x1000, PS_IMAGE_ZOOM = 0x2000, PS_UNIQUE_ID = 0x4000,
};

// Data-file format versions the records depend on.
constexpr int kCellCompactVersion = 'U'; // compact dates, storage flags
constexpr int kCellLookupVersion = 'X';  // lookup lists, image cells, zoom, unique ids

// The empty number.
constexpr double kCellNoNumber = 2.2250738585072014e-308;

class CCellProperty : public CObject
{
    KV_DECLARE_SERIAL(CCellProperty)

public:
    class CValueType
    {
    public:
        // The switch word; the record's first field.
        struct CValueTypeSwitch {
            std::uint16_t word = 0;
            void Serialize(CArchive& ar);
            std::size_t GetArchiveSize() const { return 2; }
            std::size_t GetMemorySize(bool withObject) const { return withObject ? sizeof *this : 0; }
        };

        CValueType() = default;
        CValueType(const CValueType& other);
        CValueType& operator=(const CValueType& other);
        CValueType(CValueType&&) noexcept = default;
        CValueType& operator=(CValueType&&) noexcept = default;
        ~CValueType() = default;

        std::uint16_t GetSwitch() const { return m_switch.word; }
        std::uint32_t GetTypeWord() const { return m_typeWord; }
        bool IsDefined() const { return (m_switch.word & VTS_TYPE) != 0; }

        int GetType() const { return IsDefined() ? int(m_typeWord & 0xF) : CVT_NONE; }
        void SetDefined(bool defined);
        void SetType(int type);

        bool HasNumberFormat() const { return IsNumberWith(VTS_NUMBER_FORMAT); }
        int GetNumberFormat() const { return HasNumberFormat() ? int((m_typeWord >> 4) & 0xF) : 0; }
        void SetNumberFormat(int format);
        bool HasDecimalSeparator() const { return IsNumberWith(VTS_DECIMAL_SEPARATOR); }
        char GetDecimalSeparator() const;
        void SetDecimalSeparator(char separator);
        bool HasDecimals() const { return IsNumberWith(VTS_DECIMALS); }
        int GetDecimals() const;
        void SetDecimals(int decimals);
        bool HasGroupSize() const { return IsNumberWith(VTS_GROUP_SIZE); }
        int GetGroupSize() const { return HasGroupSize() ? int((m_typeWord >> 12) & 0x7) : 0; }
        void SetGroupSize(int size);
        bool HasThousandsSeparator() const { return IsNumberWith(VTS_THOUSANDS_SEPARATOR); }
        char GetThousandsSeparator() const { return HasThousandsSeparator() ? m_thousandsSeparator : ','; }
        void SetThousandsSeparator(char separator);
        bool HasCurrencySymbol() const;
        int GetCurrencySymbol() const { return HasCurrencySymbol() ? m_currencySymbol : CS_NONE; }
        void SetCurrencySymbol(int code);

        bool IsList() const { return GetType() == CVT_LIST; }
        bool IsLookup() const { return IsList() && (m_switch.word & VTS_LIST_LOOKUP); }
        std::uint32_t GetLookupColumn() const { return IsLookup() ? m_lookupColumn : 0; }
        // The value type of the lookup column's cached property; null when unresolved.
        const CValueType* GetLookupSource() const;

        bool IsSortedSet() const;
        bool GetSorted() const;
        void SetSortedSet(bool on);
        void SetSorted(bool sorted);
        bool HasOwnValues() const;
        void SetOwnValues(bool on);
        int GetListCount() const;
        std::string GetListItem(int i) const;
        void GetListValues(CStringList& out) const;
        int FindListItem(const std::string& text) const;
        bool HasListDefault() const;
        int GetListDefault() const;
        void SetHasListDefault(bool on);
        void SetListDefault(int index);
        void SetListValues(const CStringList& values, bool force);
        bool ListValuesEqual(const CValueType& other) const;
        // The values as stored, without following lookups.
        const CStringList& OwnValues() const;

        int GetKind() const;
        bool IsEqual(const CValueType& other) const;
        bool MergeFormat(const CValueType& other, int mode);

        void Serialize(CArchive& ar);
        std::size_t GetArchiveSize() const;
        std::size_t GetMemorySize(bool withObject) const;

    private:
        friend class CCellProperty;
        bool IsNumberWith(std::uint16_t bit) const { return GetType() == CVT_NUMBER && (m_switch.word & bit); }
        // This type or the end of its lookup chain; null when a lookup is unresolved.
        const CValueType* ListSource() const;
        bool ReportIfLookup() const;
        void AssertType(int type) const;
        void TakeListValues(const CStringList& values);

        CValueTypeSwitch m_switch;
        char m_decimalSeparator = 0;
        char m_thousandsSeparator = 0;
        std::uint32_t m_typeWord = 0;
        std::int32_t m_currencySymbol = 0;
        std::int32_t m_defaultIndex = -1;
        std::uint32_t m_lookupColumn = 0;
        std::unique_ptr<CStringList> m_values;
    };

    struct CPropertySwitch {
        std::uint32_t word = 0;
        void Serialize(CArchive& ar);
        std::size_t GetArchiveSize() const { return 4; }
        std::size_t GetMemorySize(bool withObject) const { return withObject ? sizeof *this : 0; }
    };

    CCellProperty();
    CCellProperty(const CCellProperty& other);
    CCellProperty(CCellProperty&& other) noexcept;
    CCellProperty& operator=(const CCellProperty& other);
    CCellProperty& operator=(CCellProperty&& other) noexcept;
    ~CCellProperty() override;
    void Reset();

    bool operator==(const CCellProperty& other) const;
    bool operator!=(const CCellProperty& other) const { return !(*this == other); }

    std::uint32_t GetSwitch() const { return Fmt().m_switch.word; }
    std::uint32_t GetPropertyWord() const { return Fmt().m_word; }
    int GetKind() const { return Fmt().m_valueType.GetKind(); }

    // Takes the other's format record when the two formats are alike (the cells keep their own
    // values); true when they share one afterwards.
    bool ShareFormatWith(const CCellProperty& other);

    bool HasUniqueId() const { return (Fmt().m_switch.word & PS_UNIQUE_ID) != 0; }
    std::uint32_t GetUniqueId() const { return HasUniqueId() ? m_store.Uid() : 0; }
    void SetUniqueId(std::uint32_t id);
    void NewUniqueId();
    bool IsImageCell() const { return GetValueType() == CVT_IMAGE; }
    bool HasImageZoom() const { return IsImageCell() && (Fmt().m_switch.word & PS_IMAGE_ZOOM); }
    int GetImageZoom() const;
    void SetImageZoom(int zoom);

    // Value type.
    bool HasValueType() const { return (Fmt().m_switch.word & PS_VALUE_TYPE) && Fmt().m_valueType.IsDefined(); }
    int GetValueType() const { return HasValueType() ? Fmt().m_valueType.GetType() : CVT_NONE; }
    CValueType& GetValueTypeObject() { return Fmt().m_valueType; }
    const CValueType& GetValueTypeObject() const { return Fmt().m_valueType; }
    void SetValueTypePresent(bool present);
    void SetValueType(int type, bool reset);
    void ApplyValueType(const CValueType& valueType, bool replaceValue);
    bool IsSameValueType(const CCellProperty& other) const
    {
        return Fmt().m_valueType.IsEqual(other.Fmt().m_valueType);
    }
    bool IsValueTypeValid(const CValueType& valueType) const;
    bool IsTextValid(const std::string& text) const;
    int GetNumberFormat() const { return Fmt().m_valueType.GetNumberFormat(); }
    char GetDecimalSeparator() const { return Fmt().m_valueType.GetDecimalSeparator(); }
    int GetDecimals() const { return Fmt().m_valueType.GetDecimals(); }

    // Value presence.
    bool HasValueResolved() const;
    // A date, time or number cell without a value that keeps the text typed into it.
    bool HasTypedText() const;
    void SetHasValue(bool on);
    void ClearValue(bool all);
    std::string BuildDisplayText() const;
    std::string GetDisplayText() const;
    void SetDisplayText(const std::string& text);
    std::string GetFormulaText() const { return HasValueResolved() ? GetDisplayText() : std::string(); }
    bool IsFormula() const;
    bool IsStampMarker() const;

    // Typed getters: false and the empty value without a value.
    bool GetDateValue(CCalDate& date) const;
    bool GetTimeValue(std::time_t& time) const;
    bool GetNumberValue(double& number) const;
    bool GetIntegerValue(int& value) const;
    int GetListIndex() const;
    bool GetCheck() const;
    bool GetImageCopy(CCompressedImage& image) const;
    const CCompressedImage& GetImage() const;

    // Typed setters: force gives the cell the setter's type, else the value goes in as text.
    void SetDateValue(CCalDate date, bool force);
    void SetTimeValue(std::time_t time, bool force);
    void SetNumberValue(double number, bool force);
    void SetIntegerValue(int value, bool force);
    void SetListIndex(int index, bool force);
    void SetCheck(bool checked, bool force);
    void SetImage(const CCompressedImage& image, bool force);
    void SetStringValue(const std::string& text, bool force);

    // Lists, seen through the cell.
    void GetListValues(CStringList& out) const { Fmt().m_valueType.GetListValues(out); }
    int GetListCount() const { return Fmt().m_valueType.GetListCount(); }
    std::string GetListItem(int i) const { return Fmt().m_valueType.GetListItem(i); }
    void SetListValues(const CStringList& values, bool force);
    bool HasListDefault() const { return Fmt().m_valueType.HasListDefault(); }
    int GetListDefault() const { return Fmt().m_valueType.GetListDefault(); }
    void SetHasListDefault(bool on) { Fmt().m_valueType.SetHasListDefault(on); }
    void SetListDefault(int index) { Fmt().m_valueType.SetListDefault(index); }
    bool GetListSorted() const { return Fmt().m_valueType.GetSorted(); }
    void SetListSorted(bool sorted) { Fmt().m_valueType.SetSorted(sorted); }
    bool IsLookupList() const { return Fmt().m_valueType.IsLookup(); }
    void SetLookupColumn(std::uint32_t columnId);
    std::uint32_t GetLookupRecord() const { return IsLookupList() ? RawSourceCell() : 0; }
    void SetLookupRecord(std::uint32_t cellId);
    CCellProperty* GetLookupProperty() const;

    // Format attributes.
    bool HasAlignment() const { return (Fmt().m_switch.word & PS_ALIGNMENT) != 0; }
    int GetAlignment() const;
    void SetAlignment(int alignment);
    void ClearAlignment() { Fmt().m_switch.word &= ~PS_ALIGNMENT; }
    bool GetAltFont() const { return (Fmt().m_switch.word & PS_ALT_FONT) && (Fmt().m_word & kAltFontBit); }
    void SetAltFont(bool on);
    bool GetFont(LOGFONT& font, COLORREF& color) const;
    LOGFONT GetFontStruct() const;
    COLORREF GetTextColor() const;
    void SetFont(const LOGFONT& font, COLORREF color);
    void SetFontStruct(const LOGFONT& font);
    void SetTextColor(COLORREF color);
    bool HasFontDescription() const { return (Fmt().m_switch.word & PS_FONT) != 0; }
    std::string GetFontDescription() const;
    void SetHasFontDescription(bool on);
    void SetFontDescription(const std::string& command);
    std::string FormatResult(const std::string& text) const;

    // The carried attributes: bits 2-6 and 8 of the property word and two words.
    void SetAttributeBits(std::uint32_t switchBit, std::uint32_t bits);
    std::uint32_t GetAttrWord() const;
    void SetAttrWord(std::uint32_t word);
    std::int32_t GetAttrWord2() const;
    void SetAttrWord2(std::int32_t word);

    // Text (parsing and formatting).
    void SetText(const std::string& text, bool keepCellFont);
    // Whether SetText(text, false) keeps the text of a text cell as it stands and nothing else:
    // a line without commands, end markers or line breaks that is no formula nor the stamp marker.
    static bool IsPlainText(const std::string& text);
    // Whether the cell holds its format record alone: no value word, text, display text or id.
    bool HoldsFormatOnly() const { return m_store.Kind() == VAL_NONE && m_store.BoxSize() == 0; }
    // Whether the cell is a text cell with a value that holds this text alone.
    bool HoldsPlainText(std::string_view text) const;
    // Whether the two formats are alike (the values aside).
    bool HasFormatOf(const CCellProperty& other) const
    {
        return m_store.SameShared(other.m_store) || m_store.Shared().IsAlike(other.m_store.Shared());
    }
    // The other's format record and the text alone, for a cell that holds its format only and
    // that SetText would fill as it filled the other.
    void TakeFormatWithText(const CCellProperty& other, std::string_view text);
    std::string GetText(int mode) const;
    bool GetTextInto(std::string& out, int mode) const;
    bool GetFormattedText(std::string& out) const { return GetTextInto(out, 1); }
    std::string GetEditText(int mode) const;
    int GuessValueType() const;
    bool InferValueType();

    // Display text fitted to a width in pixels (negative: no limit).
    bool GetRichText(std::string& out, int width) const;

    bool MergeFormat(const CCellProperty& other, int mode);

    void Serialize(CArchive& ar) override;
    std::size_t GetArchiveSize() const;
    std::size_t GetMemorySize(bool withObject) const;

    // The raw members by type, for the text and fitting code.
    std::string GetRawText() const { return std::string(m_store.Text()); }
    CCalDate GetRawDate() const { return RawDate(); }
    std::time_t GetRawTime() const { return RawTime(); }
    double GetRawNumber() const { return RawNumber(); }

    static constexpr std::uint32_t kCheckBit = 1u << 7;
    static constexpr std::uint32_t kAltFontBit = 1u << 9;
    static constexpr std::uint32_t kCompactBit = 1u << 10;

private:
    struct CRareParts;
    // The format record: everything but the value, the texts and the unique id.
    struct alignas(16) CShared {
        CPropertySwitch m_switch;
        std::uint32_t m_word = 0;
        CValueType m_valueType;
        std::unique_ptr<CRareParts> m_rare;
        std::atomic<int> m_refs{1};

        CShared();
        CShared(const CShared& other);
        ~CShared();
        CShared& operator=(const CShared&) = delete;
        bool IsAlike(const CShared& other) const;
    };
    // The typed value word: which member it holds goes with it.
    union CScalar {
        double number;
        std::int64_t time;
        std::uint32_t date;
        struct {
            std::int32_t index;
            std::uint32_t source;
        } list;
        char* box;
    };
    enum : std::uint8_t { VAL_NONE = 0, VAL_DATE = 1, VAL_TIME = 2, VAL_NUMBER = 3, VAL_LIST = 4 };
    // What a cell keeps: a counted reference to its format record (never null; the low bits tell
    // the value word's member and whether it is boxed) and the value word. A cell with a text, a
    // kept display text or a unique id boxes them with the value word in one block: a 32-bit
    // word (the text's length; top bits: display text, id, value word follow), the value word,
    // the id, the text, then the display text's length and bytes.
    class CStore
    {
    public:
        CStore();
        CStore(const CStore& other);
        CStore(CStore&& other) noexcept;
        CStore& operator=(const CStore& other);
        CStore& operator=(CStore&& other) noexcept;
        ~CStore();

        const CShared& Shared() const { return *SharedPtr(); }
        // The record, copied first when another cell holds it too.
        CShared& OwnShared();
        bool SameShared(const CStore& other) const { return SharedPtr() == other.SharedPtr(); }
        void TakeShared(const CStore& other);
        // Takes the record with the counts left to the caller: the record given up, or null when
        // it held that one.
        CShared* TakeSharedUncounted(CShared* theirs);
        // A copy of a store without a box with the count of the record left to the caller; false
        // (and nothing done) for a store with one.
        bool CopyUncounted(const CStore& other);
        static void HoldMany(CShared* shared, int count);
        static void ReleaseMany(CShared* shared, int count);
        // The cells holding the record; 0 for the default record, which is not counted.
        int Holders() const;

        std::uint8_t Kind() const { return std::uint8_t(m_bits & kKindMask); }
        CScalar Scalar() const;
        void SetScalar(std::uint8_t kind, CScalar value);
        std::string_view Text() const;
        bool HasShown() const;
        std::string_view Shown() const;
        std::uint32_t Uid() const;
        void SetText(std::string_view text);
        void SetShown(std::string_view shown);
        void DropShown();
        void SetUid(std::uint32_t id);
        std::size_t BoxSize() const;

    private:
        static constexpr std::uintptr_t kKindMask = 0x7;
        static constexpr std::uintptr_t kBoxedBit = 0x8;
        struct CParts {
            CScalar scalar;
            std::uint8_t kind;
            std::uint32_t uid;
            std::string_view text;
            bool hasShown;
            std::string_view shown;
        };
        // The record of cells that have not changed their format; never freed.
        static CShared* Default();
        static void Hold(CShared* shared);
        static void Release(CShared* shared);
        CShared* SharedPtr() const { return reinterpret_cast<CShared*>(m_bits & ~(kKindMask | kBoxedBit)); }
        bool IsBoxed() const { return (m_bits & kBoxedBit) != 0; }
        CParts Unpack() const;
        void Pack(const CParts& parts);
        void FreeBox();

        std::uintptr_t m_bits;
        CScalar m_slot{};
    };

    const CShared& Fmt() const { return m_store.Shared(); }
    CShared& Fmt() { return m_store.OwnShared(); }
    CRareParts& Rare();
    const CRareParts* RareOrNull() const { return Fmt().m_rare.get(); }
    void StoreTypedValue(int kind, CCalDate date, std::time_t time, double number, int index, bool check,
                         const CCompressedImage* image);
    void SetValueThroughText(const std::string& text) { SetText(text, true); }
    bool ListSetText(const std::string& plain);
    std::string ValueText() const;
    // The two halves of Serialize.
    void StoreRecord(CArchive& ar);
    void LoadRecord(CArchive& ar);
    void ReadValue(CArchive& ar, int type, bool compact);
    void WriteValue(CArchive& ar, int type, bool compact, bool downgradeLookup) const;
    // The display text built from the value alone, and the display text kept where it differs.
    std::string BuiltShown() const;
    void StoreShown(std::string text);
    // Whether the shown text is a formula or the stamp marker; shown gets it when it is.
    bool ShownIsSpecial(bool& formula, bool& marker, std::string* shown) const;

    CCalDate RawDate() const
    {
        return m_store.Kind() == VAL_DATE ? CCalDate::FromValue(m_store.Scalar().date) : CCalDate();
    }
    std::time_t RawTime() const { return m_store.Kind() == VAL_TIME ? std::time_t(m_store.Scalar().time) : 0; }
    double RawNumber() const { return m_store.Kind() == VAL_NUMBER ? m_store.Scalar().number : 0.0; }
    int RawListIndex() const { return m_store.Kind() == VAL_LIST ? m_store.Scalar().list.index : -1; }
    std::uint32_t RawSourceCell() const { return m_store.Kind() == VAL_LIST ? m_store.Scalar().list.source : 0; }
    void PutDate(CCalDate date);
    void PutTime(std::time_t time);
    void PutNumber(double number);
    void PutListIndex(int index);
    void PutSourceCell(std::uint32_t cellId);
    void DropScalar(std::uint8_t kind)
    {
        if (m_store.Kind() == kind)
            m_store.SetScalar(VAL_NONE, CScalar{});
    }

    CStore m_store;

public:
    // TakeFormatWithText(source, text), or a copy of the source, for many cells, the format
    // records' counts settled in one step each: the source's counted at the start for every cell
    // that may take it, the records given up counted down a run at a time. Counts stay at or
    // above the cells holding a record in between, so a record lives and is copied before a
    // change as ever. The source stays unchanged while the taker lives.
    class CFormatTaker
    {
    public:
        CFormatTaker(const CCellProperty& source, std::size_t most);
        CFormatTaker(const CFormatTaker&) = delete;
        CFormatTaker& operator=(const CFormatTaker&) = delete;
        ~CFormatTaker();
        void Take(CCellProperty& cell, std::string_view text);
        // cell = source.
        void Copy(CCellProperty& cell);

    private:
        void ReleaseGiven();
        void CountTaken(CShared* given);

        const CCellProperty& m_cell;
        CShared* m_source;
        std::size_t m_unused;
        CShared* m_given = nullptr;
        int m_givenCount = 0;
    };
};

using CValueType = CCellProperty::CValueType;
