// The cell property's record in data files, in the layout of the format version being written.

#include <algorithm>
#include <limits>

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"
#include "document/DocCmd.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"

namespace {

// Bits the record knows; others are treated as absent.
constexpr std::uint32_t kKnownSwitchBits = 0x7FBF;
constexpr std::uint32_t kKnownWordBits = 0x7FF;
constexpr std::uint32_t kFlagNoDisplayText = 0x1;
constexpr std::uint32_t kFlagEmptyImage = 0x2;
// A date, time or number cell without a value keeps the text typed into it; older records have no
// such text.
constexpr std::uint32_t kFlagTypedText = 0x4;

// A date as the 32-bit time of its local midnight; 0 (the empty date) when that time does not fit.
std::uint32_t DateAsOldTime(CCalDate date)
{
    const std::time_t time = LocalMidnight(date);
    const bool fits = time >= std::numeric_limits<std::int32_t>::min() && time <= std::numeric_limits<std::int32_t>::max();
    return fits ? static_cast<std::uint32_t>(static_cast<std::int32_t>(time)) : 0;
}

// A stored compact date that is no calendar date reads as the empty date.
CCalDate DateFromCompact(std::uint32_t stored)
{
    const CCalDate date = CCalDate::FromValue(stored);
    const bool valid = date.Month() >= 1 && date.Month() <= 12 && date.Day() >= 1 &&
                       date.Day() <= CCalDate::DaysInMonth(date.Month(), date.Year()) && date.Year() <= 9999;
    return valid ? date : CCalDate();
}

// The local date of a stored time; a date whose midnight cannot be stored again (its time is 0)
// is the empty date, as 0 is.
CCalDate DateFromOldTime(std::uint32_t stored)
{
    const std::int32_t time = static_cast<std::int32_t>(stored);
    if (time == 0)
        return CCalDate();
    const CCalDate date = LocalDateOf(time);
    return DateAsOldTime(date) != 0 ? date : CCalDate();
}

} // namespace

void CCellProperty::CPropertySwitch::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        ar >> word;
    else
        ar << word;
}

void CCellProperty::WriteValue(CArchive& ar, int type, bool compact, bool downgradeLookup) const
{
    switch (type) {
    case CVT_NONE:
    case CVT_TEXT: ar.WriteString(m_store.Text()); break;
    case CVT_DATE:
        if (compact)
            ar << RawDate().Value();
        else
            ar << DateAsOldTime(RawDate());
        break;
    case CVT_TIME: {
        const std::time_t time = RawTime();
        ar << static_cast<std::uint32_t>(time >= 0 && time <= std::numeric_limits<std::uint32_t>::max() ? time : 0);
        break;
    }
    case CVT_NUMBER: ar << RawNumber(); break;
    case CVT_LIST:
        if (IsLookupList() && !downgradeLookup)
            ar << RawSourceCell();
        else
            ar << static_cast<std::int32_t>(GetListIndex());
        break;
    case CVT_IMAGE: const_cast<CCompressedImage&>(GetImage()).Serialize(ar); break;
    default: break;
    }
}

void CCellProperty::ReadValue(CArchive& ar, int type, bool compact)
{
    switch (type) {
    case CVT_NONE:
    case CVT_TEXT: {
        std::string text;
        ar.ReadString(text);
        m_store.SetText(text);
        break;
    }
    case CVT_DATE: {
        std::uint32_t stored = 0;
        ar >> stored;
        PutDate(compact ? DateFromCompact(stored) : DateFromOldTime(stored));
        break;
    }
    case CVT_TIME: {
        std::uint32_t stored = 0;
        ar >> stored;
        PutTime(stored);
        break;
    }
    case CVT_NUMBER: {
        double number = 0;
        ar >> number;
        PutNumber(number);
        break;
    }
    case CVT_LIST:
        if (IsLookupList()) {
            std::uint32_t cellId = 0;
            ar >> cellId;
            PutSourceCell(cellId);
        } else {
            std::int32_t index = -1;
            ar >> index;
            PutListIndex(index);
        }
        break;
    case CVT_IMAGE: Rare().image.Serialize(ar); break;
    default: break;
    }
}

void CCellProperty::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreRecord(ar);
    else
        LoadRecord(ar);
}

// The record in the form of the write version: older ones without the compact flags, the
// lookup values and the image fields.
void CCellProperty::StoreRecord(CArchive& ar)
{
    if ((m_store.Shared().m_switch.word & PS_VALUE_TYPE) && !m_store.Shared().m_valueType.IsDefined())
        Fmt().m_switch.word &= ~PS_VALUE_TYPE;
    const CShared& f = m_store.Shared();
    const int version = GetWriteVersion();
    const bool old = version < kCellLookupVersion;
    const bool compact = version >= kCellCompactVersion;
    const bool hasType = (f.m_switch.word & PS_VALUE_TYPE) != 0;
    const bool image = hasType && f.m_valueType.GetType() == CVT_IMAGE;
    const bool imageAsText = old && image;
    const bool lookup = hasType && IsLookupList();

    CPropertySwitch written = f.m_switch;
    if (old)
        written.word &= ~(PS_IMAGE_ZOOM | PS_UNIQUE_ID);
    std::uint32_t word = compact ? (f.m_word | kCompactBit) : (f.m_word & ~kCompactBit);
    std::uint32_t flags = 0;
    if (compact) {
        if (!IsFormula() && !IsStampMarker())
            flags |= kFlagNoDisplayText;
        if (image && !imageAsText && GetImage().IsEmpty())
            flags |= kFlagEmptyImage;
        if (HasTypedText())
            flags |= kFlagTypedText;
    }
    written.Serialize(ar);
    ar << word;
    if (compact)
        ar << flags;
    const int type = imageAsText ? CVT_NONE : f.m_valueType.GetType();
    if (hasType) {
        if (imageAsText) {
            CValueType plain;
            plain.SetType(CVT_NONE);
            plain.Serialize(ar);
        } else {
            const_cast<CValueType&>(f.m_valueType).Serialize(ar); // storing changes nothing
        }
    }
    const bool valuePresent = !(flags & kFlagEmptyImage) && hasType &&
                              ((lookup && !old) || (f.m_switch.word & PS_HAS_VALUE));
    if (valuePresent) {
        if (imageAsText)
            ar.WriteString(std::string_view(""));
        else
            WriteValue(ar, type, compact, old);
        // A date stored as 0 is the empty date there, and shows nothing.
        const bool lostDate = !compact && type == CVT_DATE && DateAsOldTime(RawDate()) == 0 && !IsFormula() &&
                              !IsStampMarker();
        if (!(flags & kFlagNoDisplayText))
            ar.WriteString(imageAsText || lostDate ? std::string() : GetDisplayText());
    }
    if (flags & kFlagTypedText)
        ar.WriteString(m_store.Shown());
    if (written.word & PS_ATTR_WORD)
        ar << GetAttrWord();
    if (written.word & PS_FONT)
        ar.WriteString(GetFontDescription());
    if (written.word & PS_ATTR_WORD2)
        ar << GetAttrWord2();
    if (hasType && type == CVT_IMAGE && (written.word & PS_IMAGE_ZOOM))
        ar << static_cast<std::int32_t>(f.m_rare ? f.m_rare->zoom : -1);
    if (written.word & PS_UNIQUE_ID)
        ar << m_store.Uid();
}

// A record of any version, read into a cell of its own first so that a failed read leaves this
// one as it was.
void CCellProperty::LoadRecord(CArchive& ar)
{
    CCellProperty read;
    read.Fmt().m_switch.Serialize(ar);
    read.Fmt().m_switch.word &= kKnownSwitchBits;
    ar >> read.Fmt().m_word;
    read.Fmt().m_word &= kKnownWordBits;
    std::uint32_t flags = 0;
    const bool compact = (read.Fmt().m_word & kCompactBit) != 0;
    if (compact)
        ar >> flags;
    const bool hasType = (read.Fmt().m_switch.word & PS_VALUE_TYPE) != 0;
    if (hasType)
        read.Fmt().m_valueType.Serialize(ar);
    const int type = read.Fmt().m_valueType.GetType();
    const bool valuePresent = !(flags & kFlagEmptyImage) && hasType &&
                              (read.IsLookupList() || (read.Fmt().m_switch.word & PS_HAS_VALUE));
    if (valuePresent)
        read.ReadValue(ar, type, compact);
    if (valuePresent && !(flags & kFlagNoDisplayText)) {
        std::string shown;
        ar.ReadString(shown);
        read.m_store.SetShown(shown);
    }
    std::string typed;
    const bool typedPresent = (flags & kFlagTypedText) && hasType && !valuePresent;
    if (typedPresent)
        ar.ReadString(typed);
    if (read.Fmt().m_switch.word & PS_ATTR_WORD) {
        std::uint32_t attr = 0;
        ar >> attr;
        read.Rare().attrWord = attr;
    }
    if (read.Fmt().m_switch.word & PS_FONT) {
        std::string font;
        ar.ReadString(font);
        // A damaged description would be put before the cell's text at every write and read.
        if (!font.empty() && IsValidFontCommand(font))
            read.Rare().font = std::move(font);
    }
    if (read.Fmt().m_switch.word & PS_ATTR_WORD2) {
        std::int32_t attr = -1;
        ar >> attr;
        read.Rare().attrWord2 = attr;
    }
    if (hasType && type == CVT_IMAGE && (read.Fmt().m_switch.word & PS_IMAGE_ZOOM)) {
        std::int32_t zoom = -1;
        ar >> zoom;
        read.Rare().zoom = zoom;
    }
    if (read.Fmt().m_switch.word & PS_UNIQUE_ID) {
        std::uint32_t id = 0;
        ar >> id;
        read.m_store.SetUid(id);
    }
    // A value type without its type bit is none, and a cell without a value type has no value.
    if (hasType && !read.Fmt().m_valueType.IsDefined())
        read.Fmt().m_switch.word &= ~PS_VALUE_TYPE;
    if (!(read.Fmt().m_switch.word & PS_VALUE_TYPE))
        read.Fmt().m_switch.word &= ~PS_HAS_VALUE;
    // Only formulas and the date-stamp marker keep a stored display text.
    if (!valuePresent || (flags & kFlagNoDisplayText) || !read.HasValueType() ||
        !(read.IsFormula() || read.IsStampMarker()))
        read.m_store.DropShown(); // the display text is the value's
    if (typedPresent && !typed.empty() && !read.HasValueResolved()) {
        read.m_store.SetShown(typed);
        if (!read.HasTypedText())
            read.m_store.DropShown();
    }
    if (read.Fmt().m_rare && read.Fmt().m_rare->IsDefault())
        read.Fmt().m_rare.reset();
    *this = std::move(read);
}

std::size_t CCellProperty::GetArchiveSize() const
{
    std::size_t size = 12;
    if (Fmt().m_switch.word & PS_VALUE_TYPE)
        size += Fmt().m_valueType.GetArchiveSize();
    if (Fmt().m_switch.word & PS_ATTR_WORD)
        size += 4;
    if (HasTypedText())
        size += ArchiveStringSize(m_store.Shown());
    if (IsLookupList() || (HasValueType() && (Fmt().m_switch.word & PS_HAS_VALUE))) {
        switch (GetValueType()) {
        case CVT_NONE:
        case CVT_TEXT: size += ArchiveStringSize(m_store.Text()); break;
        case CVT_NUMBER: size += 8; break;
        case CVT_CHECK: break;
        case CVT_IMAGE: size += GetImage().IsEmpty() ? 0 : GetImage().GetArchiveSize(); break;
        default: size += 4; break;
        }
        if (IsFormula() || IsStampMarker())
            size += ArchiveStringSize(GetDisplayText());
    }
    if (Fmt().m_switch.word & PS_FONT)
        size += ArchiveStringSize(GetFontDescription());
    if (Fmt().m_switch.word & PS_ATTR_WORD2)
        size += 4;
    if (HasImageZoom())
        size += 4;
    if (HasUniqueId())
        size += 4;
    return size;
}

std::size_t CCellProperty::GetMemorySize(bool withObject) const
{
    std::size_t size = withObject ? sizeof *this : 0;
    size += m_store.BoxSize();
    // A shared format record counts in equal parts with the cells that hold it; the default
    // record, held by every cell that never changed its format, in none.
    const int holders = m_store.Holders();
    if (holders == 0)
        return size;
    const CShared& f = Fmt();
    std::size_t shared = sizeof(CShared) + f.m_valueType.GetMemorySize(false);
    if (f.m_rare)
        shared += sizeof(CRareParts) + f.m_rare->font.size() + f.m_rare->image.GetMemorySize(false);
    size += shared / std::size_t(holders);
    return size;
}
