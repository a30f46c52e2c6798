// How a cell property keeps its parts: the shared format record, the typed value word and the
// box of its texts and id.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer, page memory that belongs to no live box is marked unusable, so a read
// through a stale box pointer is reported. Elsewhere the macros just evaluate their arguments.
#define KV_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define KV_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define KV_POISON(at, size) ((void)(at), (void)(size))
#define KV_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"

namespace {

// The box's first word: the text's length and what follows it.
constexpr std::uint32_t kShownBit = 0x80000000u;
constexpr std::uint32_t kUidBit = 0x40000000u;
constexpr std::uint32_t kScalarBit = 0x20000000u;
// The low 29 bits hold the text's length in bytes, at most 536,870,911; the three bits above tell
// which other parts the box has.
constexpr std::uint32_t kLengthMask = 0x1FFFFFFFu;

// Copied bytewise because a word may lie at an odd address: the shown text's length comes right
// after a text of any length.
std::uint32_t ReadWord(const char* at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void WriteWord(char* at, std::uint32_t word) { std::memcpy(at, &word, sizeof word); }

// A longer length would run into the flag bits and change what the box seems to contain.
std::uint32_t CheckedLength(std::size_t length)
{
    if (length > kLengthMask)
        throw std::length_error("cell text too long");
    return static_cast<std::uint32_t>(length);
}

// Cell boxes are small and many (one per text cell of every column), and the heap would round
// each up and add its own header: boxes up to 256 bytes come from pages of 64 KiB instead, cut
// into slots in steps of 8 bytes, and a freed slot waits on its step's list for the next box of
// its size. Pages stay for reuse; larger boxes come from new.
class CBoxPool
{
public:
    static CBoxPool& Instance()
    {
        static CBoxPool* const pool = new CBoxPool; // never destroyed: static cells outlive it
        return *pool;
    }

    // The size is not stored with the box, so the caller must give the same one to Free. A request
    // of 19 bytes takes a 24-byte slot from list 2.
    char* Allocate(std::size_t size)
    {
        if (size > kLargest)
            return new char[size];
        const std::size_t slot = SlotSize(size);
        std::lock_guard<std::mutex> lock(m_mutex);
        char*& free = m_free[slot / kStep - 1];
        char* box = free;
        if (box) {
            KV_UNPOISON(box, slot);
            // A free slot's first bytes hold the address of the next free slot. They can be read
            // once the slot is unpoisoned, and the list then starts at that next one.
            std::memcpy(&free, box, sizeof free);
        } else {
            // Also true on the first call, when both pointers are null and the room left is 0.
            // What remains of the old page is too short for this slot and is not used again.
            if (std::size_t(m_end - m_next) < slot) {
                m_pages.push_back(std::make_unique<char[]>(kPage));
                m_next = m_pages.back().get();
                m_end = m_next + kPage;
                KV_POISON(m_next, kPage);
            }
            box = m_next;
            m_next += slot;
            KV_UNPOISON(box, slot);
        }
        return box;
    }

    // The size decides between the heap and the pool and picks the list, so a wrong one would put
    // the slot among boxes of another size.
    void Free(char* box, std::size_t size)
    {
        if (size > kLargest) {
            delete[] box;
            return;
        }
        const std::size_t slot = SlotSize(size);
        std::lock_guard<std::mutex> lock(m_mutex);
        char*& free = m_free[slot / kStep - 1];
        // The link has to be written before the slot is poisoned below.
        std::memcpy(box, &free, sizeof free);
        free = box;
        KV_POISON(box, slot);
    }

private:
    static constexpr std::size_t kStep = 8;
    static constexpr std::size_t kLargest = 256;
    static constexpr std::size_t kPage = 64 * 1024;
    static std::size_t SlotSize(std::size_t size)
    {
        // Rounded up to the step, and never smaller than the pointer a free slot must hold: with
        // 8-byte pointers, 4 gives 8 and 25 gives 32.
        return (std::max(size, sizeof(char*)) + kStep - 1) / kStep * kStep;
    }

    std::mutex m_mutex;
    // One list per slot size, 32 in all: 8 bytes at index 0, 256 bytes at index 31.
    std::array<char*, kLargest / kStep> m_free{};
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::vector<std::unique_ptr<char[]>> m_pages;
};

} // namespace

// ---- The format record ----------------------------------------------------------------------

CCellProperty::CShared::CShared() = default;

// The reference count is not taken over, since the holders of the original do not hold the copy.
// Rare parts that are all default are dropped rather than copied.
CCellProperty::CShared::CShared(const CShared& other)
    : m_switch(other.m_switch), m_word(other.m_word), m_valueType(other.m_valueType),
      m_rare(other.m_rare && !other.m_rare->IsDefault() ? std::make_unique<CRareParts>(*other.m_rare) : nullptr)
{
}

CCellProperty::CShared::~CShared() = default;

// Compares contents, not addresses. A record without rare parts equals one whose rare parts all
// have their default values.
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

CCellProperty::CShared* CCellProperty::CStore::Default()
{
    static CShared* const shared = new CShared;
    return shared;
}

// The default record is never counted: most cells hold it, and it is never changed nor freed.
void CCellProperty::CStore::Hold(CShared* shared)
{
    if (shared != Default())
        shared->m_refs.fetch_add(1, std::memory_order_relaxed);
}

// The decrement that finds a count of 1 was the last holder's. Its acquire-release order makes the
// other threads' earlier use of the record complete before the delete.
void CCellProperty::CStore::Release(CShared* shared)
{
    if (shared != Default() && shared->m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete shared;
}

// m_bits holds the record's address together with the value kind and the boxed bit, so a bare
// address means kind 0 and no box.
CCellProperty::CStore::CStore() : m_bits(reinterpret_cast<std::uintptr_t>(Default())) {}

// The format record is shared and counted once more, while the box is duplicated, because each box
// has exactly one owner.
CCellProperty::CStore::CStore(const CStore& other) : m_bits(other.m_bits), m_slot(other.m_slot)
{
    Hold(SharedPtr());
    if (IsBoxed()) {
        const std::size_t size = other.BoxSize();
        m_slot.box = CBoxPool::Instance().Allocate(size);
        std::memcpy(m_slot.box, other.m_slot.box, size);
    }
}

CCellProperty::CStore::CStore(CStore&& other) noexcept : m_bits(other.m_bits), m_slot(other.m_slot)
{
    // The moved-from store is an empty cell's.
    other.m_bits = reinterpret_cast<std::uintptr_t>(Default());
    // Without this reset both stores would own the same box and free it twice.
    other.m_slot = CScalar{};
}

CCellProperty::CStore& CCellProperty::CStore::operator=(const CStore& other)
{
    if (this == &other)
        return *this;
    if (!IsBoxed() && !other.IsBoxed()) {
        // No box to copy: the record changes hands and the value word is taken as it is.
        if (!SameShared(other)) {
            Hold(other.SharedPtr());
            Release(SharedPtr());
        }
        m_bits = other.m_bits;
        m_slot = other.m_slot;
        return *this;
    }
    // The copy is made first, so a failed allocation leaves this store's parts as they were. The
    // move then swaps, and the old box and record go with the temporary.
    CStore copy(other);
    *this = std::move(copy);
    return *this;
}

// The parts are swapped, so the other store ends up with this one's old record and box and
// releases them when it is destroyed. No count changes here.
CCellProperty::CStore& CCellProperty::CStore::operator=(CStore&& other) noexcept
{
    if (this != &other) {
        std::swap(m_bits, other.m_bits);
        std::swap(m_slot, other.m_slot);
    }
    return *this;
}

CCellProperty::CStore::~CStore()
{
    FreeBox();
    Release(SharedPtr());
}

// The record's address and the kind bits stay in m_bits, but the value is cleared, so a caller
// that goes on using the store must set the value again.
void CCellProperty::CStore::FreeBox()
{
    if (IsBoxed()) {
        CBoxPool::Instance().Free(m_slot.box, BoxSize());
        m_slot = CScalar{};
        m_bits &= ~kBoxedBit;
    }
}

// Call this before any change to the format. A record held elsewhere, or the default one, is
// copied first, so that the change does not show in other cells; a record with one holder is
// changed in place.
CCellProperty::CShared& CCellProperty::CStore::OwnShared()
{
    CShared* shared = SharedPtr();
    if (shared == Default() || shared->m_refs.load(std::memory_order_acquire) != 1) {
        CShared* copy = new CShared(*shared);
        // Released after the copy is made, because other holders may have let go meanwhile and
        // this call may then delete the record.
        Release(shared);
        m_bits = reinterpret_cast<std::uintptr_t>(copy) | (m_bits & (kKindMask | kBoxedBit));
        shared = copy;
    }
    return *shared;
}

void CCellProperty::CStore::HoldMany(CShared* shared, int count)
{
    if (shared != Default() && count > 0)
        shared->m_refs.fetch_add(count, std::memory_order_relaxed);
}

// fetch_sub returns the count before the subtraction: with 5 holders left, giving back 5 returns 5
// and the record is deleted.
void CCellProperty::CStore::ReleaseMany(CShared* shared, int count)
{
    if (shared != Default() && count > 0 && shared->m_refs.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete shared;
}

// Swaps the record without touching either count. The caller must already have a count to spend on
// the new record and takes over the release of the returned one; null means the record was the
// same and nothing is owed.
CCellProperty::CShared* CCellProperty::CStore::TakeSharedUncounted(CShared* theirs)
{
    CShared* given = SharedPtr();
    if (theirs == given)
        return nullptr;
    m_bits = reinterpret_cast<std::uintptr_t>(theirs) | (m_bits & (kKindMask | kBoxedBit));
    return given;
}

// Takes the other store's record, kind and value without counting the record, which the caller
// must account for. This store's own record is released here. A boxed source is refused before
// anything changes.
bool CCellProperty::CStore::CopyUncounted(const CStore& other)
{
    if (other.IsBoxed())
        return false;
    FreeBox();
    Release(SharedPtr());
    m_bits = other.m_bits;
    m_slot = other.m_slot;
    return true;
}

// 0 stands for the uncounted default record, so a caller that divides by the result must test for
// it.
int CCellProperty::CStore::Holders() const
{
    const CShared* shared = SharedPtr();
    return shared == Default() ? 0 : shared->m_refs.load(std::memory_order_relaxed);
}

void CCellProperty::CStore::TakeShared(const CStore& other)
{
    CShared* theirs = other.SharedPtr();
    if (theirs == SharedPtr())
        return;
    Hold(theirs);
    Release(SharedPtr());
    m_bits = reinterpret_cast<std::uintptr_t>(theirs) | (m_bits & (kKindMask | kBoxedBit));
}

CCellProperty::CFormatTaker::CFormatTaker(const CCellProperty& source, std::size_t most)
    : m_cell(source), m_source(const_cast<CShared*>(&source.m_store.Shared())),
      m_unused(std::min(most, std::size_t(std::numeric_limits<int>::max() / 2)))
{
    // Counts for the expected cells are taken in one atomic step instead of one per cell. The
    // number was capped above so that it fits the int passed here.
    CStore::HoldMany(m_source, int(m_unused));
}

// Settles what is still open: the last run of given-up records, and the counts no cell used. With
// 1000 held ahead and 990 taken, 10 go back.
CCellProperty::CFormatTaker::~CFormatTaker()
{
    ReleaseGiven();
    CStore::ReleaseMany(m_source, int(m_unused));
}

void CCellProperty::CFormatTaker::ReleaseGiven()
{
    if (m_given)
        CStore::ReleaseMany(m_given, m_givenCount);
    m_given = nullptr;
    m_givenCount = 0;
}

void CCellProperty::CFormatTaker::CountTaken(CShared* given)
{
    // One of the counts held ahead goes to the cell; the record it gave up waits for its run.
    if (m_unused > 0)
        --m_unused;
    else
        CStore::HoldMany(m_source, 1);
    if (!given)
        return;
    // Consecutive cells that gave up the same record are released together: 500 of them cost one
    // atomic subtraction. Until then their counts keep the record alive.
    if (given != m_given) {
        ReleaseGiven();
        m_given = given;
    }
    ++m_givenCount;
}

// The record and the text change; the cell's value, shown text and id stay. The count is settled
// before SetText, which can throw.
void CCellProperty::CFormatTaker::Take(CCellProperty& cell, std::string_view text)
{
    if (CShared* given = cell.m_store.TakeSharedUncounted(m_source))
        CountTaken(given);
    cell.m_store.SetText(text);
}

void CCellProperty::CFormatTaker::Copy(CCellProperty& cell)
{
    if (&cell == &m_cell)
        return;
    // A box is copied the usual way; the record a cell gives up is released at once.
    if (cell.m_store.SameShared(m_cell.m_store) || !cell.m_store.CopyUncounted(m_cell.m_store)) {
        cell = m_cell;
        return;
    }
    // Null because CopyUncounted has already released the cell's old record; one count held ahead
    // is still used up.
    CountTaken(nullptr);
}

// Lets two cells with equal but separate records hold one. Returns false, with nothing changed,
// when the formats differ.
bool CCellProperty::ShareFormatWith(const CCellProperty& other)
{
    if (m_store.SameShared(other.m_store))
        return true;
    if (!m_store.Shared().IsAlike(other.m_store.Shared()))
        return false;
    m_store.TakeShared(other.m_store);
    return true;
}

// Reads the parts in the order Pack writes them: head word, value, id, text, shown text's length,
// shown text. The views point into the box and last until it is freed, so they must not be kept
// across a change to the store.
CCellProperty::CStore::CParts CCellProperty::CStore::Unpack() const
{
    CParts parts{CScalar{}, Kind(), 0, std::string_view("", 0), false, std::string_view("", 0)};
    if (!IsBoxed()) {
        parts.scalar = m_slot;
        return parts;
    }
    const char* at = m_slot.box;
    const std::uint32_t head = ReadWord(at);
    at += 4;
    if (head & kScalarBit) {
        std::memcpy(&parts.scalar, at, sizeof parts.scalar);
        at += sizeof parts.scalar;
    }
    if (head & kUidBit) {
        parts.uid = ReadWord(at);
        at += 4;
    }
    parts.text = std::string_view(at, head & kLengthMask);
    at += head & kLengthMask;
    // The bit, not the length, says whether there is a shown text, so an empty one differs from
    // none.
    if (head & kShownBit) {
        parts.hasShown = true;
        parts.shown = std::string_view(at + 4, ReadWord(at));
    }
    return parts;
}

void CCellProperty::CStore::Pack(const CParts& parts)
{
    const std::uintptr_t kept = m_bits & ~(kKindMask | kBoxedBit);
    // With no text, shown text or id the value fits in the slot itself, and an existing box is
    // given up.
    if (parts.text.empty() && !parts.hasShown && parts.uid == 0) {
        FreeBox();
        m_slot = parts.kind == VAL_NONE ? CScalar{} : parts.scalar;
        m_bits = kept | parts.kind;
        return;
    }
    // Both lengths are checked before anything changes, so a text that is too long throws and
    // leaves the store as it was.
    const std::uint32_t length = CheckedLength(parts.text.size());
    const std::uint32_t shownLength = parts.hasShown ? CheckedLength(parts.shown.size()) : 0;
    const bool scalar = parts.kind != VAL_NONE;
    // With an 8-byte value, an id and the text "abc" this is 4 + 8 + 4 + 3 = 19 bytes; a shown
    // text "ab" adds 4 + 2 and makes 25.
    const std::size_t size = 4 + (scalar ? sizeof(CScalar) : 0) + (parts.uid ? 4 : 0) + length +
                             (parts.hasShown ? 4 + std::size_t(shownLength) : 0);
    // The parts may lie in the old box: it goes only after the copy.
    char* box = CBoxPool::Instance().Allocate(size);
    char* at = box;
    WriteWord(at, length | (parts.hasShown ? kShownBit : 0) | (parts.uid ? kUidBit : 0) | (scalar ? kScalarBit : 0));
    at += 4;
    if (scalar) {
        std::memcpy(at, &parts.scalar, sizeof parts.scalar);
        at += sizeof parts.scalar;
    }
    if (parts.uid) {
        WriteWord(at, parts.uid);
        at += 4;
    }
    if (length)
        std::memcpy(at, parts.text.data(), length);
    at += length;
    if (parts.hasShown) {
        WriteWord(at, shownLength);
        if (shownLength)
            std::memcpy(at + 4, parts.shown.data(), shownLength);
    }
    FreeBox();
    m_slot.box = box;
    m_bits = kept | parts.kind | kBoxedBit;
}

CCellProperty::CScalar CCellProperty::CStore::Scalar() const
{
    if (!IsBoxed())
        return m_slot;
    return Unpack().scalar;
}

void CCellProperty::CStore::SetScalar(std::uint8_t kind, CScalar value)
{
    if (!IsBoxed()) {
        m_slot = kind == VAL_NONE ? CScalar{} : value;
        m_bits = (m_bits & ~kKindMask) | kind;
        return;
    }
    // The box is built anew because its layout depends on the kind: for VAL_NONE, Pack leaves the
    // value out.
    CParts parts = Unpack();
    parts.kind = kind;
    parts.scalar = value;
    Pack(parts);
}

std::string_view CCellProperty::CStore::Text() const
{
    return IsBoxed() ? Unpack().text : std::string_view("", 0); // never a null pointer: archives copy from it
}

bool CCellProperty::CStore::HasShown() const { return IsBoxed() && (ReadWord(m_slot.box) & kShownBit); }

std::string_view CCellProperty::CStore::Shown() const
{
    return IsBoxed() ? Unpack().shown : std::string_view("", 0);
}

std::uint32_t CCellProperty::CStore::Uid() const { return IsBoxed() ? Unpack().uid : 0; }

// The text may be a view into this store's own box, as Pack copies it before freeing that box. An
// empty text can turn a boxed store back into an unboxed one.
void CCellProperty::CStore::SetText(std::string_view text)
{
    if (!IsBoxed() && text.empty())
        return;
    CParts parts = Unpack();
    parts.text = text;
    Pack(parts);
}

// Even an empty shown text needs a box, since it counts as present.
void CCellProperty::CStore::SetShown(std::string_view shown)
{
    CParts parts = Unpack();
    parts.hasShown = true;
    parts.shown = shown;
    Pack(parts);
}

void CCellProperty::CStore::DropShown()
{
    if (!HasShown())
        return;
    CParts parts = Unpack();
    parts.hasShown = false;
    parts.shown = {};
    Pack(parts);
}

// An id of 0 means none, so setting 0 removes it and may remove the box as well.
void CCellProperty::CStore::SetUid(std::uint32_t id)
{
    if (!IsBoxed() && id == 0)
        return;
    CParts parts = Unpack();
    parts.uid = id;
    Pack(parts);
}

// Must agree with the sum in Pack, because FreeBox and the copy constructor rely on it for the
// box's size.
std::size_t CCellProperty::CStore::BoxSize() const
{
    if (!IsBoxed())
        return 0;
    const std::uint32_t head = ReadWord(m_slot.box);
    std::size_t size = 4 + (head & kLengthMask) + ((head & kScalarBit) ? sizeof(CScalar) : 0);
    if (head & kUidBit)
        size += 4;
    // At this point size is the offset of the shown text's length word: in the 25-byte box above
    // it is 19, the word there reads 2, and 4 + 2 is added.
    if (head & kShownBit)
        size += 4 + ReadWord(m_slot.box + size);
    return size;
}

// ---- The typed value word -------------------------------------------------------------------

void CCellProperty::PutDate(CCalDate date)
{
    CScalar value{};
    value.date = date.Value();
    // Kind and value change together, so the value is not read as another kind. Text, shown text
    // and id are kept.
    m_store.SetScalar(VAL_DATE, value);
}

void CCellProperty::PutTime(std::time_t time)
{
    CScalar value{};
    value.time = std::int64_t(time);
    m_store.SetScalar(VAL_TIME, value);
}

void CCellProperty::PutNumber(double number)
{
    CScalar value{};
    value.number = number;
    m_store.SetScalar(VAL_NUMBER, value);
}

void CCellProperty::PutListIndex(int index)
{
    CScalar value{};
    value.list.index = -1;
    // An earlier list value keeps its source cell. The value of any other kind is not taken over,
    // since its bytes would be misread as list fields.
    if (m_store.Kind() == VAL_LIST)
        value = m_store.Scalar();
    value.list.index = index;
    m_store.SetScalar(VAL_LIST, value);
}

void CCellProperty::PutSourceCell(std::uint32_t cellId)
{
    CScalar value{};
    value.list.index = -1;
    // The reverse of PutListIndex: an earlier list index is kept, and without one it stays -1.
    if (m_store.Kind() == VAL_LIST)
        value = m_store.Scalar();
    value.list.source = cellId;
    m_store.SetScalar(VAL_LIST, value);
}
