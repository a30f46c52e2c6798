// How a cell property keeps its parts: the shared format record, the text block and the typed
// value word.

#include <cstring>
#include <stdexcept>

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"

namespace {

constexpr std::uint32_t kShownBit = 0x80000000u;
constexpr std::uint32_t kLengthMask = 0x7FFFFFFFu;

std::uint32_t ReadWord(const char* at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void WriteWord(char* at, std::uint32_t word) { std::memcpy(at, &word, sizeof word); }

std::uint32_t CheckedLength(std::size_t length)
{
    if (length > kLengthMask)
        throw std::length_error("cell text too long");
    return static_cast<std::uint32_t>(length);
}

} // namespace

// ---- The format record ----------------------------------------------------------------------

CCellProperty::CShared::CShared() = default;

CCellProperty::CShared::CShared(const CShared& other)
    : m_switch(other.m_switch), m_word(other.m_word), m_valueType(other.m_valueType),
      m_rare(other.m_rare && !other.m_rare->IsDefault() ? std::make_unique<CRareParts>(*other.m_rare) : nullptr)
{
}

CCellProperty::CShared::~CShared() = default;

bool CCellProperty::CShared::IsAlike(const CShared& other) const
{
    const auto SameRare = [](const CRareParts* x, const CRareParts* y) {
        static const CRareParts none;
        const CRareParts& p = x ? *x : none;
        const CRareParts& q = y ? *y : none;
        return p.attrWord == q.attrWord && p.attrWord2 == q.attrWord2 && p.zoom == q.zoom && p.font == q.font &&
               p.image.GetKind() == q.image.GetKind() && p.image == q.image;
    };
    const CValueType& a = m_valueType;
    const CValueType& b = other.m_valueType;
    return m_switch.word == other.m_switch.word && m_word == other.m_word &&
           a.m_switch.word == b.m_switch.word && a.m_decimalSeparator == b.m_decimalSeparator &&
           a.m_thousandsSeparator == b.m_thousandsSeparator && a.m_typeWord == b.m_typeWord &&
           a.m_currencySymbol == b.m_currencySymbol && a.m_defaultIndex == b.m_defaultIndex &&
           a.m_lookupColumn == b.m_lookupColumn && a.OwnValues() == b.OwnValues() &&
           SameRare(m_rare.get(), other.m_rare.get());
}

CCellProperty::CShared* CCellProperty::CSharedRef::Default()
{
    static CShared* const shared = new CShared;
    return shared;
}

void CCellProperty::CSharedRef::Release(CShared* shared)
{
    if (shared->m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete shared;
}

CCellProperty::CSharedRef::CSharedRef() : m_p(Default()) { m_p->m_refs.fetch_add(1, std::memory_order_relaxed); }

CCellProperty::CSharedRef::CSharedRef(const CSharedRef& other) noexcept : m_p(other.m_p)
{
    m_p->m_refs.fetch_add(1, std::memory_order_relaxed);
}

CCellProperty::CSharedRef& CCellProperty::CSharedRef::operator=(const CSharedRef& other) noexcept
{
    if (m_p != other.m_p) {
        other.m_p->m_refs.fetch_add(1, std::memory_order_relaxed);
        Release(m_p);
        m_p = other.m_p;
    }
    return *this;
}

CCellProperty::CSharedRef::~CSharedRef() { Release(m_p); }

CCellProperty::CShared& CCellProperty::CSharedRef::Own()
{
    if (m_p->m_refs.load(std::memory_order_acquire) != 1) {
        CShared* copy = new CShared(*m_p);
        Release(m_p);
        m_p = copy;
    }
    return *m_p;
}

bool CCellProperty::ShareFormatWith(const CCellProperty& other)
{
    if (m_shared.IsSame(other.m_shared))
        return true;
    if (!m_shared.Get().IsAlike(other.m_shared.Get()))
        return false;
    m_shared = other.m_shared;
    return true;
}

// ---- The text block -------------------------------------------------------------------------

CCellProperty::CTexts::CTexts(const CTexts& other)
{
    if (other.m_block) {
        const std::size_t size = other.GetMemorySize();
        m_block = new char[size];
        std::memcpy(m_block, other.m_block, size);
    }
}

CCellProperty::CTexts& CCellProperty::CTexts::operator=(const CTexts& other)
{
    if (this != &other) {
        CTexts copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CCellProperty::CTexts& CCellProperty::CTexts::operator=(CTexts&& other) noexcept
{
    if (this != &other) {
        delete[] m_block;
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

std::string_view CCellProperty::CTexts::Text() const
{
    if (!m_block)
        return std::string_view("", 0); // never a null pointer: archives copy from it
    return {m_block + 4, ReadWord(m_block) & kLengthMask};
}

bool CCellProperty::CTexts::HasShown() const { return m_block && (ReadWord(m_block) & kShownBit); }

std::string_view CCellProperty::CTexts::Shown() const
{
    if (!HasShown())
        return std::string_view("", 0);
    const std::size_t length = ReadWord(m_block) & kLengthMask;
    return {m_block + 8 + length, ReadWord(m_block + 4 + length)};
}

std::size_t CCellProperty::CTexts::GetMemorySize() const
{
    if (!m_block)
        return 0;
    const std::size_t length = ReadWord(m_block) & kLengthMask;
    return 4 + length + (HasShown() ? 4 + ReadWord(m_block + 4 + length) : 0);
}

void CCellProperty::CTexts::Store(std::string_view text, bool hasShown, std::string_view shown)
{
    if (text.empty() && !hasShown) {
        delete[] m_block;
        m_block = nullptr;
        return;
    }
    const std::uint32_t length = CheckedLength(text.size());
    const std::uint32_t shownLength = hasShown ? CheckedLength(shown.size()) : 0;
    // Both views may point into the old block: it goes only after the copy.
    char* block = new char[4 + std::size_t(length) + (hasShown ? 4 + std::size_t(shownLength) : 0)];
    WriteWord(block, length | (hasShown ? kShownBit : 0));
    if (length)
        std::memcpy(block + 4, text.data(), length);
    if (hasShown) {
        WriteWord(block + 4 + length, shownLength);
        if (shownLength)
            std::memcpy(block + 8 + length, shown.data(), shownLength);
    }
    delete[] m_block;
    m_block = block;
}

// ---- The typed value word -------------------------------------------------------------------

void CCellProperty::PutDate(CCalDate date)
{
    m_value.date = date.Value();
    m_kind = VAL_DATE;
}

void CCellProperty::PutTime(std::time_t time)
{
    m_value.time = std::int64_t(time);
    m_kind = VAL_TIME;
}

void CCellProperty::PutNumber(double number)
{
    m_value.number = number;
    m_kind = VAL_NUMBER;
}

void CCellProperty::PutListIndex(int index)
{
    if (m_kind != VAL_LIST) {
        m_value.list.source = 0;
        m_kind = VAL_LIST;
    }
    m_value.list.index = index;
}

void CCellProperty::PutSourceCell(std::uint32_t cellId)
{
    if (m_kind != VAL_LIST) {
        m_value.list.index = -1;
        m_kind = VAL_LIST;
    }
    m_value.list.source = cellId;
}
