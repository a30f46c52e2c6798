// The cell property: life cycle, value type changes, typed values, lists and format attributes.

#include "cells/CellProperty.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "cells/CellPropertyInternal.h"
#include "cells/CellText.h"
#include "cells/CellsHost.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/CompressedImage.h"
#include "foundation/DateUtil.h"
#include "foundation/LogFont.h"
#include "foundation/RtfString.h"
#include "platform/Guid.h"

KV_IMPLEMENT_SERIAL(CCellProperty, CObject, 0)

namespace {

// Lets GetImage return a reference for cells that have no rare parts.
const CCompressedImage& EmptyImage()
{
    static const CCompressedImage empty;
    return empty;
}

std::string WithoutLineBreaks(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// A value of one kind given to a cell of another goes in as text.
bool IsOtherKind(int kind, int type)
{
    switch (kind) {
    case CVT_DATE:
    case CVT_TIME: return type != CVT_DATE && type != CVT_TIME;
    default: return type != kind;
    }
}

} // namespace

// Returns 0 for an empty date and for one that mktime cannot represent.
std::time_t LocalMidnight(CCalDate date)
{
    if (date.IsEmpty())
        return 0;
    std::tm parts{};
    parts.tm_mday = date.Day();
    // Months count from 0 and years from 1900: 15 March 2024 gives tm_mon 2 and tm_year 124.
    parts.tm_mon = date.Month() - 1;
    parts.tm_year = date.Year() - 1900;
    // A negative flag lets mktime find out whether daylight saving holds on that day; a fixed one
    // would move midnight by an hour for part of the year.
    parts.tm_isdst = -1;
    const std::time_t time = std::mktime(&parts);
    return time == static_cast<std::time_t>(-1) ? 0 : time;
}

CCalDate LocalDateOf(std::time_t time)
{
    CCalDate date;
    date.SetFromTime(time);
    return date;
}

CCellProperty::CCellProperty() = default;

// The whole state is in m_store, so the base is simply built anew.
CCellProperty::CCellProperty(const CCellProperty& other) : CObject(), m_store(other.m_store) {}

CCellProperty::CCellProperty(CCellProperty&& other) noexcept : CObject(), m_store(std::move(other.m_store)) {}

CCellProperty& CCellProperty::operator=(const CCellProperty& other)
{
    if (this != &other)
        m_store = other.m_store;
    return *this;
}

CCellProperty& CCellProperty::operator=(CCellProperty&& other) noexcept
{
    if (this != &other)
        m_store = std::move(other.m_store);
    return *this;
}

CCellProperty::~CCellProperty() = default;

void CCellProperty::Reset() { *this = CCellProperty(); }

// Creates the rare parts on first use, so call it only to write. Readers go through RareOrNull or
// test m_rare, since most getters must cope with a cell that has none.
CCellProperty::CRareParts& CCellProperty::Rare()
{
    CShared& shared = Fmt();
    if (!shared.m_rare)
        shared.m_rare = std::make_unique<CRareParts>();
    return *shared.m_rare;
}

void CCellProperty::SetUniqueId(std::uint32_t id)
{
    if (!HasUniqueId())
        Fmt().m_switch.word |= PS_UNIQUE_ID;
    m_store.SetUid(id);
}

void CCellProperty::NewUniqueId()
{
    // The kernel's random source through a random GUID's first word; 0 means none.
    std::uint32_t id = 0;
    while (id == 0)
        id = CreateGuid().Data1;
    SetUniqueId(id);
}

// Needs both the switch bit and the rare parts: ClearValue takes away only the bit and leaves the
// old zoom number behind. -1 means no zoom.
int CCellProperty::GetImageZoom() const { return HasImageZoom() && Fmt().m_rare ? Fmt().m_rare->zoom : -1; }

void CCellProperty::SetImageZoom(int zoom)
{
    if (!IsImageCell())
        return;
    Fmt().m_switch.word |= PS_IMAGE_ZOOM;
    Rare().zoom = zoom;
}

// The cell's PS_VALUE_TYPE bit and the type's own defined state must change together. Removing the
// type also removes the value, which has no meaning without it.
void CCellProperty::SetValueTypePresent(bool present)
{
    if (present) {
        Fmt().m_switch.word |= PS_VALUE_TYPE;
        Fmt().m_valueType.SetDefined(true);
        return;
    }
    Fmt().m_switch.word &= ~PS_VALUE_TYPE;
    Fmt().m_valueType.SetDefined(false);
    SetHasValue(false);
}

// Without reset, the same type changes nothing and another type converts the value by way of its
// text. With reset, or when there is nothing to convert, the cell ends up with the type and no
// value.
void CCellProperty::SetValueType(int type, bool reset)
{
    if (HasValueType() && GetValueType() == type) {
        if (!reset)
            return;
    } else if (HasValueType() && !reset && (HasValueResolved() || HasTypedText())) {
        // The text must be read while the old type is still in place; SetText then parses it by
        // the new type. Typed text that has not become a value takes the same way and gets another
        // chance.
        const std::string text = GetText(1);
        ClearValue(true);
        Fmt().m_valueType.m_switch.word = 0;
        Fmt().m_valueType.SetType(type);
        SetText(text, false);
        return;
    } else if (!HasValueType()) {
        Fmt().m_switch.word |= PS_VALUE_TYPE;
        Fmt().m_valueType.SetDefined(true);
    }
    // The type's settings, such as decimals or a currency, belong to the old type and are dropped
    // with it. The same type keeps them, even on a reset.
    if (Fmt().m_valueType.GetType() != type) {
        Fmt().m_valueType.m_switch.word = 0;
        Fmt().m_valueType.SetType(type);
    }
    // A reset cell starts without a value (the has-value bit too, so that text cells are empty).
    Fmt().m_switch.word &= ~PS_HAS_VALUE;
    ClearValue(true);
}

void CCellProperty::ApplyValueType(const CValueType& valueType, bool replaceValue)
{
    // Read through the const overload so that merely looking does not detach a shared format
    // record. The reference is used only before the first write.
    const CValueType& own = std::as_const(*this).Fmt().m_valueType;
    const bool bothDefined = HasValueType() && valueType.IsDefined();
    // Alike types can keep the stored value as it is. Two lists are alike only with equal entries,
    // because the value is an index into them.
    const bool alike = bothDefined &&
                       ((own.GetType() == valueType.GetType() && own.GetType() != CVT_LIST) ||
                        (own.IsList() && valueType.IsList() && own.ListValuesEqual(valueType)));
    if (bothDefined && !alike && !replaceValue && (HasValueResolved() || HasTypedText())) {
        // The text is taken under the old type and parsed again under the new one. For a list, the
        // entry is thus looked for by its text and not by its old index.
        const std::string text = GetText(1);
        ClearValue(true);
        Fmt().m_valueType = valueType;
        SetText(text, false);
        return;
    }
    if (replaceValue || (HasValueType() && !valueType.IsDefined()))
        ClearValue(true);
    if (valueType.IsDefined())
        Fmt().m_switch.word |= PS_VALUE_TYPE;
    else
        Fmt().m_switch.word &= ~PS_VALUE_TYPE;
    // An equal type leaves the format record and the shown text alone.
    if (Fmt().m_valueType.IsEqual(valueType))
        return;
    Fmt().m_valueType = valueType;
    if (valueType.IsDefined())
        StoreShown(BuildDisplayText());
}

// Tries the conversion on a copy: the type is valid when a value is still there afterwards. A cell
// without a value accepts any type.
bool CCellProperty::IsValueTypeValid(const CValueType& valueType) const
{
    if (!HasValueResolved())
        return true;
    CCellProperty copy(*this);
    copy.ApplyValueType(valueType, false);
    return copy.HasValueResolved();
}

// Tells whether the text would become a value under the cell's present type; the cell itself is
// not changed.
bool CCellProperty::IsTextValid(const std::string& text) const
{
    CCellProperty copy(*this);
    copy.SetText(text, false);
    return copy.HasValueResolved();
}

// The property found belongs to another cell and may be null. Callers must not follow it further
// when it is a lookup list too.
CCellProperty* CCellProperty::GetLookupProperty() const
{
    return IsLookupList() ? LookupColumnProperty(Fmt().m_valueType.m_lookupColumn, RawSourceCell()) : nullptr;
}

bool CCellProperty::HasValueResolved() const
{
    if (IsLookupList()) {
        if (!HasValueType())
            return false;
        const CCellProperty* source = GetLookupProperty();
        // A lookup cell has a value when its source has one. A source that is the cell itself or
        // another lookup list is refused, so the recursion ends after one step.
        return source && source != this && !source->IsLookupList() && source->HasValueResolved();
    }
    return (Fmt().m_switch.word & PS_HAS_VALUE) != 0;
}

// Finds a shown text in a date, time or number cell that has no value. SetValueType and
// ApplyValueType use it so that such a text is not lost when the type changes.
bool CCellProperty::HasTypedText() const
{
    if (!HasValueType() || IsLookupList() || HasValueResolved() || !m_store.HasShown())
        return false;
    const int type = GetValueType();
    return type == CVT_DATE || type == CVT_TIME || type == CVT_NUMBER;
}

void CCellProperty::SetHasValue(bool on)
{
    // A lookup cell has no value bit to set: switching off forgets the source cell, and switching
    // on does nothing until a source is put in.
    if (IsLookupList()) {
        if (!on)
            PutSourceCell(0);
        return;
    }
    // Leaving an unchanged state alone avoids a write to a shared format record.
    if (on == ((std::as_const(*this).Fmt().m_switch.word & PS_HAS_VALUE) != 0))
        return;
    if (on) {
        Fmt().m_switch.word |= PS_HAS_VALUE;
        const int type = GetValueType();
        // A new value starts from a known state: a list at its default entry if it has one, a
        // check box unchecked. Setters therefore switch the value on first and store their own
        // value afterwards.
        if (type == CVT_LIST && Fmt().m_valueType.HasListDefault())
            PutListIndex(Fmt().m_valueType.GetListDefault());
        else if (type == CVT_CHECK)
            Fmt().m_word &= ~kCheckBit;
        return;
    }
    Fmt().m_switch.word &= ~PS_HAS_VALUE;
    ClearValue(true);
}

void CCellProperty::ClearValue(bool all)
{
    // Without all, the member of the cell's own type survives.
    const int keep = all || !HasValueType() ? -1 : GetValueType();
    if (keep != CVT_NONE && keep != CVT_TEXT && !m_store.Text().empty())
        m_store.SetText({});
    if (keep != CVT_DATE)
        DropScalar(VAL_DATE);
    if (keep != CVT_TIME)
        DropScalar(VAL_TIME);
    if (keep != CVT_NUMBER)
        DropScalar(VAL_NUMBER);
    if (keep != CVT_LIST)
        DropScalar(VAL_LIST);
    // The bit is tested first so that a cell without a check mark causes no write to the format
    // record. The image and the zoom below are handled in the same way.
    if (keep != CVT_CHECK && (GetPropertyWord() & kCheckBit))
        Fmt().m_word &= ~kCheckBit;
    if (keep != CVT_IMAGE) {
        // RareOrNull looks without creating; Rare() is reached only when there is an image to
        // clear.
        const CRareParts* rare = RareOrNull();
        if (rare && (rare->image.GetSize() != 0 || rare->image.GetKind() != CCompressedImage::CI_NONE))
            Rare().image.Clear();
        if (GetSwitch() & PS_IMAGE_ZOOM)
            Fmt().m_switch.word &= ~PS_IMAGE_ZOOM;
    }
    if (keep < 0)
        StoreShown(std::string());
}

std::string CCellProperty::BuildDisplayText() const
{
    return HasValueResolved() ? WithoutLineBreaks(GetText(0)) : std::string();
}

// A stored shown text exists only where it differs from the one built out of the value, so its
// absence means that the text has to be built.
std::string CCellProperty::GetDisplayText() const
{
    return m_store.HasShown() ? std::string(m_store.Shown()) : BuiltShown();
}

std::string CCellProperty::BuiltShown() const
{
    if (!HasValueType() || !HasValueResolved())
        return {};
    std::string out = ValueText();
    const int type = GetValueType();
    if (type == CVT_NONE || type == CVT_TEXT)
        RemoveFontCommands(out);
    return WithoutLineBreaks(std::move(out));
}

// Stores the text only when BuiltShown would not produce it. A number shown in its normal form
// stores nothing, while "=x" over the same number is kept. The comparison uses the present value
// and type, so call this after both have been set.
void CCellProperty::StoreShown(std::string text)
{
    // An empty text against a cell without a value or with an empty text of its own: nothing to build.
    const int type = GetValueType();
    if (text.empty() && (!HasValueType() || !HasValueResolved() ||
                         ((type == CVT_NONE || type == CVT_TEXT) && m_store.Text().empty())))
        m_store.DropShown();
    else if (text == BuiltShown())
        m_store.DropShown();
    else
        m_store.SetShown(text);
}

bool CCellProperty::ShownIsSpecial(bool& formula, bool& marker, std::string* shown) const
{
    formula = marker = false;
    std::string text;
    if (m_store.HasShown()) {
        text = m_store.Shown();
    } else {
        // Formatted dates, times, numbers and check marks never start with '=' nor read "@d".
        const int type = GetValueType();
        if (type == CVT_NONE || type == CVT_TEXT) {
            const std::string_view raw = m_store.Text();
            // A cheap test that spares most texts the building. It lets too much through: "a=b"
            // and "x@dy" pass here, and the exact tests below then decide on the whole text.
            bool candidate = false; // an '=' or "@d", in one pass
            for (std::size_t k = 0; k < raw.size() && !candidate; ++k)
                candidate = raw[k] == '=' || (raw[k] == '@' && k + 1 < raw.size() && raw[k + 1] == 'd');
            if (!candidate)
                return false;
        } else if (type != CVT_LIST) {
            return false;
        }
        text = BuiltShown();
    }
    formula = IsFormulaText(text);
    marker = text == "@d";
    // The caller's string is written only when one of the two was found and otherwise keeps its
    // content.
    if ((formula || marker) && shown)
        *shown = std::move(text);
    return formula || marker;
}

// Without a value the text given is dropped and no shown text stays stored.
void CCellProperty::SetDisplayText(const std::string& text)
{
    StoreShown(HasValueResolved() ? WithoutLineBreaks(text) : std::string());
}

bool CCellProperty::IsFormula() const
{
    // An image holds no formula, whatever text a damaged record left beside it.
    if (!HasValueResolved() || GetValueType() == CVT_IMAGE || GetAltFont())
        return false;
    bool formula = false;
    bool marker = false;
    ShownIsSpecial(formula, marker, nullptr);
    return formula;
}

bool CCellProperty::IsStampMarker() const
{
    // Nor does an image hold the date-stamp marker.
    if (!HasValueResolved() || GetValueType() == CVT_IMAGE)
        return false;
    bool formula = false;
    bool marker = false;
    ShownIsSpecial(formula, marker, nullptr);
    return marker;
}

// The date is emptied first, so a cell without a value leaves no old date with the caller. Cells
// of other types are read through their text, so a text that reads as a date yields one too.
bool CCellProperty::GetDateValue(CCalDate& date) const
{
    date = CCalDate();
    if (!HasValueType() || !HasValueResolved())
        return false;
    switch (GetValueType()) {
    case CVT_DATE: date = RawDate(); return true;
    case CVT_TIME: date = LocalDateOf(RawTime()); return true;
    default: {
        std::string text;
        GetTextInto(text, 0);
        return ParseDateText(text, date);
    }
    }
}

bool CCellProperty::GetTimeValue(std::time_t& time) const
{
    time = 0;
    if (!HasValueType() || !HasValueResolved())
        return false;
    switch (GetValueType()) {
    // A date becomes its local midnight. An empty date gives 0 and still returns true.
    case CVT_DATE: time = LocalMidnight(RawDate()); return true;
    case CVT_TIME: time = RawTime(); return true;
    default: {
        std::string text;
        GetTextInto(text, 0);
        return ParseTimeText(text, time);
    }
    }
}

bool CCellProperty::GetNumberValue(double& number) const
{
    // The number is set to kCellNoNumber before the checks, so a cell without a value yields that
    // mark together with false.
    number = kCellNoNumber;
    if (!HasValueType() || !HasValueResolved())
        return false;
    if (GetValueType() == CVT_NUMBER) {
        number = RawNumber();
        return true;
    }
    std::string text;
    GetTextInto(text, 0);
    return ParseNumberText(text, number, *this);
}

bool CCellProperty::GetIntegerValue(int& value) const
{
    value = 0;
    double number = 0;
    if (!GetNumberValue(number))
        return false;
    value = TruncateToInt(number);
    return true;
}

int CCellProperty::GetListIndex() const
{
    if (IsLookupList()) {
        const CCellProperty* source = GetLookupProperty();
        // A lookup cell passes on the index of its source and follows no second lookup. -1 means
        // no entry.
        return source && !source->IsLookupList() ? source->GetListIndex() : -1;
    }
    return GetValueType() == CVT_LIST && HasValueResolved() ? RawListIndex() : -1;
}

bool CCellProperty::GetCheck() const
{
    return GetValueType() == CVT_CHECK && HasValueResolved() && (Fmt().m_word & kCheckBit);
}

bool CCellProperty::GetImageCopy(CCompressedImage& image) const
{
    if (IsImageCell() && HasValueResolved() && Fmt().m_rare && !Fmt().m_rare->image.IsEmpty()) {
        image = Fmt().m_rare->image;
        return true;
    }
    // The caller's image is emptied on failure, so it cannot keep an earlier picture.
    image.Clear();
    return false;
}

// The reference points into this cell's rare parts or to the common empty image. Use GetImageCopy
// where the picture has to outlast a change of the cell.
const CCompressedImage& CCellProperty::GetImage() const { return Fmt().m_rare ? Fmt().m_rare->image : EmptyImage(); }

// The one place where the typed setters store their value. Only the argument that matches the
// cell's type is used; a kind that does not belong to the type is refused without any change.
void CCellProperty::StoreTypedValue(int kind, CCalDate date, std::time_t time, double number, int index,
                                    bool check, const CCompressedImage* image)
{
    if (HasValueType() && IsOtherKind(kind, GetValueType()))
        return;
    // Must come before the value is stored: it puts in the list default or clears the check mark,
    // which would otherwise overwrite the new value.
    SetHasValue(true);
    switch (GetValueType()) {
    // A time put in a date cell keeps only its local day, and a date put in a time cell becomes
    // the midnight of that day.
    case CVT_DATE: PutDate(kind == CVT_TIME ? LocalDateOf(time) : date); break;
    case CVT_TIME: PutTime(kind == CVT_DATE ? LocalMidnight(date) : time); break;
    case CVT_NUMBER: PutNumber(number); break;
    case CVT_LIST:
        // An index outside the list leaves the cell without a value. In a list of 3 entries 0 to 2
        // are accepted, while 3 and -1 clear the cell.
        if (index >= 0 && index < GetListCount()) {
            PutListIndex(index);
        } else {
            PutListIndex(-1);
            SetHasValue(false);
        }
        break;
    case CVT_CHECK: Fmt().m_word = check ? (Fmt().m_word | kCheckBit) : (Fmt().m_word & ~kCheckBit); break;
    case CVT_IMAGE:
        if (image)
            Rare().image = *image;
        break;
    default: break;
    }
    // Comes last, as the shown text is built from the value just stored.
    StoreShown(BuildDisplayText());
}

// The typed setters share this pattern. Without force, a cell of another kind keeps its type and
// gets the value as text, which SetValueThroughText fits to that type. With force, or in a cell
// without a type, the type is reset first and the value then stored directly.
void CCellProperty::SetDateValue(CCalDate date, bool force)
{
    if (HasValueType() && !force && IsOtherKind(CVT_DATE, GetValueType()))
        return SetValueThroughText(FormatDateText(date));
    if (!HasValueType() || force)
        SetValueType(CVT_DATE, true);
    StoreTypedValue(CVT_DATE, date, 0, 0, -1, false, nullptr);
}

void CCellProperty::SetTimeValue(std::time_t time, bool force)
{
    if (HasValueType() && !force && IsOtherKind(CVT_TIME, GetValueType()))
        return SetValueThroughText(FormatTimeText(time));
    if (!HasValueType() || force)
        SetValueType(CVT_TIME, true);
    StoreTypedValue(CVT_TIME, CCalDate(), time, 0, -1, false, nullptr);
}

void CCellProperty::SetNumberValue(double number, bool force)
{
    if (HasValueType() && !force && IsOtherKind(CVT_NUMBER, GetValueType()))
        return SetValueThroughText(FormatNumberText(number, *this));
    if (!HasValueType() || force) {
        SetValueType(CVT_NUMBER, true);
        // Set after SetValueType, which drops the type's settings when the type changes. A number
        // that brings its own type is fractional here and an integer in SetIntegerValue.
        Fmt().m_valueType.SetNumberFormat(NF_FRACTIONAL);
    }
    StoreTypedValue(CVT_NUMBER, CCalDate(), 0, number, -1, false, nullptr);
}

void CCellProperty::SetIntegerValue(int value, bool force)
{
    if (HasValueType() && !force && IsOtherKind(CVT_NUMBER, GetValueType()))
        return SetValueThroughText(FormatIntegerText(value));
    if (!HasValueType() || force) {
        SetValueType(CVT_NUMBER, true);
        Fmt().m_valueType.SetNumberFormat(NF_INTEGER);
    }
    StoreTypedValue(CVT_NUMBER, CCalDate(), 0, value, -1, false, nullptr);
}

void CCellProperty::SetListIndex(int index, bool force)
{
    if (IsLookupList()) {
        // A lookup cell stores the id of the source record and not the index, so the index is
        // translated through the lookup column.
        PutSourceCell(LookupRecordId(Fmt().m_valueType.m_lookupColumn, index));
        return;
    }
    // A cell of another kind receives the index as digits and not the entry's text: 3 arrives as
    // "3".
    if (HasValueType() && !force && IsOtherKind(CVT_LIST, GetValueType()))
        return SetValueThroughText(FormatIntegerText(index));
    if (!HasValueType() || force)
        SetValueType(CVT_LIST, true);
    StoreTypedValue(CVT_LIST, CCalDate(), 0, 0, index, false, nullptr);
}

void CCellProperty::SetCheck(bool checked, bool force)
{
    if (HasValueType() && !force && IsOtherKind(CVT_CHECK, GetValueType()))
        return SetValueThroughText(CheckText(checked));
    if (!HasValueType() || force)
        SetValueType(CVT_CHECK, true);
    StoreTypedValue(CVT_CHECK, CCalDate(), 0, 0, -1, checked, nullptr);
}

void CCellProperty::SetImage(const CCompressedImage& image, bool force)
{
    // A picture has no text form, so a cell of another kind gets only the fixed ImageText.
    if (HasValueType() && !force && IsOtherKind(CVT_IMAGE, GetValueType()))
        return SetValueThroughText(ImageText());
    if (!HasValueType() || force)
        SetValueType(CVT_IMAGE, true);
    StoreTypedValue(CVT_IMAGE, CCalDate(), 0, 0, -1, false, &image);
}

// Without force, a cell that has a type keeps it and the text is read by that type. A forced call
// makes it a cell of no fixed kind.
void CCellProperty::SetStringValue(const std::string& text, bool force)
{
    if (!HasValueType() || force)
        SetValueType(CVT_NONE, true);
    SetText(text, false);
}

void CCellProperty::SetListValues(const CStringList& values, bool force)
{
    if (HasValueType() && GetValueType() != CVT_LIST && !force)
        return;
    if (!HasValueType() || force)
        SetValueType(CVT_LIST, true);
    else
        SetHasValue(false);
    if (!IsLookupList())
        Fmt().m_valueType.SetListValues(values, false);
}

// The type must already be a list. This only names the column; the cell has a value once
// SetLookupRecord or SetListIndex has put in a source cell.
void CCellProperty::SetLookupColumn(std::uint32_t columnId)
{
    if (!Fmt().m_valueType.IsList())
        ASSERT_FAILED();
    Fmt().m_valueType.m_switch.word |= VTS_LIST_LOOKUP;
    Fmt().m_valueType.m_lookupColumn = columnId;
}

void CCellProperty::SetLookupRecord(std::uint32_t cellId)
{
    if (!IsLookupList())
        ASSERT_FAILED();
    PutSourceCell(cellId);
}

// An alignment of 0 is "by value" and is treated like none: numbers and check marks go right,
// images to the center and everything else left.
int CCellProperty::GetAlignment() const
{
    if (HasAlignment() && (Fmt().m_word & 0x3))
        return int(Fmt().m_word & 0x3);
    switch (GetValueType()) {
    case CVT_NUMBER:
    case CVT_CHECK: return ALIGN_RIGHT;
    case CVT_IMAGE: return ALIGN_CENTER;
    default: return ALIGN_LEFT;
    }
}

void CCellProperty::SetAlignment(int alignment)
{
    Fmt().m_switch.word |= PS_ALIGNMENT;
    // Only two bits are stored. 0 is stored as well and still counts as an alignment of its own
    // for HasAlignment.
    Fmt().m_word = (Fmt().m_word & ~0x3u) | (std::uint32_t(alignment) & 0x3);
}

void CCellProperty::SetAltFont(bool on)
{
    const CShared& shared = std::as_const(*this).Fmt();
    if ((shared.m_switch.word & PS_ALT_FONT) && ((shared.m_word & kAltFontBit) != 0) == on)
        return; // unchanged: the format record stays shared
    Fmt().m_switch.word |= PS_ALT_FONT;
    Fmt().m_word = on ? (Fmt().m_word | kAltFontBit) : (Fmt().m_word & ~kAltFontBit);
}

// Only the bits under the attribute's mask are replaced: with a mask of 0xC, bits of 0x15 store
// 0x4 and leave the rest of the word alone. A switch bit without a mask is ignored.
void CCellProperty::SetAttributeBits(std::uint32_t switchBit, std::uint32_t bits)
{
    const std::uint32_t mask = AttributeMaskOf(switchBit);
    if (!mask)
        return;
    Fmt().m_switch.word |= switchBit;
    Fmt().m_word = (Fmt().m_word & ~mask) | (bits & mask);
}

std::uint32_t CCellProperty::GetAttrWord() const { return Fmt().m_rare ? Fmt().m_rare->attrWord : 0; }

void CCellProperty::SetAttrWord(std::uint32_t word)
{
    Fmt().m_switch.word |= PS_ATTR_WORD;
    Rare().attrWord = word;
}

// Without rare parts the second word reads as -1 and the first one as 0, so the two have different
// empty values.
std::int32_t CCellProperty::GetAttrWord2() const { return Fmt().m_rare ? Fmt().m_rare->attrWord2 : -1; }

void CCellProperty::SetAttrWord2(std::int32_t word)
{
    Fmt().m_switch.word |= PS_ATTR_WORD2;
    Rare().attrWord2 = word;
}

// Starts from the document's default, the form font or the note font by the alternative font bit,
// and lets the cell's own command change it. Font and color are filled in any case; the result
// only tells whether the cell has a font of its own.
bool CCellProperty::GetFont(LOGFONT& font, COLORREF& color) const
{
    const CDocDefaultFonts& fonts = DocumentDefaultFonts();
    font = GetAltFont() ? fonts.form : fonts.note;
    color = GetAltFont() ? fonts.formColor : fonts.noteColor;
    const std::string description = GetFontDescription();
    if (!description.empty())
        ParseFontCommand(description, font, color);
    return HasFontDescription();
}

LOGFONT CCellProperty::GetFontStruct() const
{
    LOGFONT font{};
    COLORREF color = 0;
    GetFont(font, color);
    return font;
}

COLORREF CCellProperty::GetTextColor() const
{
    LOGFONT font{};
    COLORREF color = 0;
    GetFont(font, color);
    return color;
}

void CCellProperty::SetFont(const LOGFONT& font, COLORREF color) { SetFontDescription(FormatFontCommand(font, color)); }

// A font command holds both font and color, so changing one reads the other back first. In a cell
// without a font of its own this fixes the document's present default as the cell's own.
void CCellProperty::SetFontStruct(const LOGFONT& font) { SetFont(font, GetTextColor()); }

void CCellProperty::SetTextColor(COLORREF color) { SetFont(GetFontStruct(), color); }

std::string CCellProperty::GetFontDescription() const
{
    return HasFontDescription() && Fmt().m_rare ? Fmt().m_rare->font : std::string();
}

// Changes only the switch bit. The command stays in the rare parts and counts again when the bit
// is set.
void CCellProperty::SetHasFontDescription(bool on)
{
    Fmt().m_switch.word = on ? (Fmt().m_switch.word | PS_FONT) : (Fmt().m_switch.word & ~PS_FONT);
}

void CCellProperty::SetFontDescription(const std::string& command)
{
    Fmt().m_switch.word |= PS_FONT;
    // An empty command creates no rare parts just to hold nothing, but it must clear a command
    // that is already there.
    if (!command.empty() || Fmt().m_rare)
        Rare().font = command;
    const int type = GetValueType();
    // These two types keep font commands inside the stored text, so the text is rewritten to match
    // the new font.
    if (HasValueType() && (type == CVT_NONE || type == CVT_TEXT))
        m_store.SetText(FormatResult(std::string(m_store.Text())));
}

std::string CCellProperty::FormatResult(const std::string& text) const
{
    // Without a font of its own and font commands in it, the text stays as it is.
    const CRareParts* rare = HasFontDescription() ? RareOrNull() : nullptr;
    if ((!rare || rare->font.empty()) && text.find(kCmdStart) == std::string::npos)
        return text;
    return ReplaceFontCommands(text, GetFontDescription());
}

// Compares the value types first, then each part that this cell has switched on, and the stored
// values last.
bool CCellProperty::operator==(const CCellProperty& other) const
{
    if (!Fmt().m_valueType.IsEqual(other.Fmt().m_valueType))
        return false;
    const std::uint32_t bits = Fmt().m_switch.word;
    // Each switch bit is paired with its field in the property word, so differences in fields that
    // are not switched on do not count.
    static const std::uint32_t kWordParts[][2] = {
        {PS_ALIGNMENT, 0x3}, {PS_ATTR_A, 0xC}, {PS_ATTR_B, 0x10}, {PS_ATTR_C, 0x20}, {PS_ATTR_D, 0x40},
    };
    for (const auto& part : kWordParts)
        if ((bits & part[0]) && (Fmt().m_word & part[1]) != (other.Fmt().m_word & part[1]))
            return false;
    if ((bits & PS_ATTR_WORD) && GetAttrWord() != other.GetAttrWord())
        return false;
    if ((bits & PS_ATTR_WORD2) && GetAttrWord2() != other.GetAttrWord2())
        return false;
    if ((bits & PS_HAS_VALUE) && GetDisplayText() != other.GetDisplayText())
        return false;
    if ((bits & PS_FONT) && GetFontDescription() != other.GetFontDescription())
        return false;
    // Reads the stored zoom number directly, without the switch bit that GetImageZoom asks for.
    const auto rawZoom = [](const CCellProperty& cell) { return cell.RareOrNull() ? cell.RareOrNull()->zoom : -1; };
    if ((bits & PS_IMAGE_ZOOM) && rawZoom(*this) != rawZoom(other))
        return false;
    if ((bits & PS_UNIQUE_ID) && m_store.Uid() != other.m_store.Uid())
        return false;
    if (!(bits & PS_HAS_VALUE))
        return true;
    switch (GetValueType()) {
    case CVT_NONE:
    case CVT_TEXT: return m_store.Text() == other.m_store.Text();
    case CVT_DATE: return RawDate() == other.RawDate();
    case CVT_TIME: return RawTime() == other.RawTime();
    case CVT_NUMBER: return RawNumber() == other.RawNumber();
    case CVT_LIST:
        // A lookup list is identified by its source cell; its own index is not what it shows.
        return IsLookupList() ? RawSourceCell() == other.RawSourceCell() : RawListIndex() == other.RawListIndex();
    case CVT_CHECK: return (Fmt().m_word & kCheckBit) == (other.Fmt().m_word & kCheckBit);
    case CVT_IMAGE: return GetImage() == other.GetImage();
    default: return true;
    }
}
