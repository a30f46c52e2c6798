#include "calendar/DiaryData.h"

#include <algorithm>

#include "calendar/CalDataTask.h"
#include "elements/ElemData.h"
#include "elements/SearchQuery.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"
#include "platform/AsciiText.h"

KV_IMPLEMENT_SERIAL(COneDayDiaryEntry, CObject, 0)
KV_IMPLEMENT_SERIAL(CDiaryArray, CObject, 0)

const char* const kDiaryMarker = "Diary:\r--\r";

namespace {
constexpr int kFlagWordVersion = 86;
constexpr int kFirstDiaryVersion = 67;

bool StartsWithMarker(const std::string& text)
{
    const std::string marker = kDiaryMarker;
    if (text.size() < marker.size()) return false;
    return std::equal(marker.begin(), marker.end(), text.begin(), [](char a, char b) {
        return LowerAscii(a) == LowerAscii(b);
    });
}
} // namespace

COneDayDiaryEntry::COneDayDiaryEntry(const COneDayDiaryEntry& other)
    : CObject(), m_date(other.m_date), m_text(other.m_text),
      m_task(other.m_task ? std::make_unique<CTask>(*other.m_task) : nullptr)
{
}

COneDayDiaryEntry::~COneDayDiaryEntry() = default;

void COneDayDiaryEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        if (version >= kFlagWordVersion) ar << (m_task ? std::uint32_t(DSF_TASK) : 0u);
        ar << m_date.Value() << m_text;
        if (version >= kFlagWordVersion && m_task) m_task->Serialize(ar);
        return;
    }
    const int version = GetReadVersion();
    std::uint32_t flags = 0;
    if (version >= kFlagWordVersion) ar >> flags;
    std::uint32_t word = 0;
    ar >> word;
    m_date = CCalDate::FromValue(word);
    ar >> m_text;
    m_task.reset();
    if (flags & DSF_TASK) {
        auto task = std::make_unique<CTask>();
        task->Serialize(ar);
        m_task = std::move(task);
    }
}

bool COneDayDiaryEntry::MatchesSearch(CSearchKey& key) const
{
    std::string text = m_text;
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return key.FindInText(text.data(), int32_t(text.size()), nullptr, false, false) >= 0;
}

CTask* COneDayDiaryEntry::GetTask()
{
    if (!m_task) {
        const CTime midnight = LocalMidnight(m_date);
        m_task = std::make_unique<CTask>(midnight, midnight);
        m_task->SetText(kDiaryMarker + m_text);
        m_task->SetFlags((m_task->GetFlags() | TF_TICKLER) & ~TF_EMPTY);
    }
    return m_task.get();
}

bool COneDayDiaryEntry::SetFromTask(const CTask& task)
{
    if (!task.IsTickler() || !StartsWithMarker(task.GetText())) {
        ASSERT_FAILED();
        return false;
    }
    m_task = std::make_unique<CTask>(task);
    m_date = task.GetStartDate();
    m_text = task.GetText().substr(std::string(kDiaryMarker).size());
    return true;
}

CDiaryArray::CDiaryArray(const CDiaryArray& other) : CObject(), m_owner(other.m_owner)
{
    m_entries.reserve(other.m_entries.size());
    for (const COneDayDiaryEntry* entry : other.m_entries) m_entries.push_back(new COneDayDiaryEntry(*entry));
}

void CDiaryArray::Assign(const CDiaryArray& other)
{
    if (&other == this) return;
    RemoveAll(true);
    for (const COneDayDiaryEntry* entry : other.m_entries) m_entries.push_back(new COneDayDiaryEntry(*entry));
    Changed();
}

void CDiaryArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (COneDayDiaryEntry* entry : m_entries)
            if (!entry->GetText().empty()) entry->Serialize(ar);
        COneDayDiaryEntry marker;
        marker.Serialize(ar);
        return;
    }
    if (GetReadVersion() < kFirstDiaryVersion) return;
    for (;;) {
        auto entry = std::make_unique<COneDayDiaryEntry>();
        entry->Serialize(ar);
        if (entry->GetText().empty()) break;
        Insert(entry.release());
    }
}

int CDiaryArray::GetArchiveSize(bool withEndMarker) const
{
    int size = 0;
    for (const COneDayDiaryEntry* entry : m_entries)
        if (!entry->GetText().empty()) size += int(ArchiveStringSize(entry->GetText())) + 4;
    if (withEndMarker) size += int(ArchiveStringSize("")) + 4;
    return size;
}

int CDiaryArray::LowerBound(const CCalDate& date) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), date,
                               [](const COneDayDiaryEntry* e, const CCalDate& d) { return e->GetDate() < d; });
    return int(it - m_entries.begin());
}

void CDiaryArray::Changed()
{
    if (m_owner) m_owner->SetChanged(true, true);
}

int CDiaryArray::Insert(COneDayDiaryEntry* entry)
{
    const int index = LowerBound(entry->GetDate());
    if (index < GetSize() && m_entries[size_t(index)]->GetDate() == entry->GetDate()) {
        delete m_entries[size_t(index)];
        m_entries[size_t(index)] = entry;
    } else {
        m_entries.insert(m_entries.begin() + index, entry);
    }
    Changed();
    return index;
}

int CDiaryArray::Merge(COneDayDiaryEntry* entry)
{
    const int index = LowerBound(entry->GetDate());
    if (index < GetSize() && m_entries[size_t(index)]->GetDate() == entry->GetDate()) {
        COneDayDiaryEntry* old = m_entries[size_t(index)];
        old->SetText(old->GetText() + '\r' + entry->GetText());
        delete entry;
        Changed();
        return index;
    }
    return Insert(entry);
}

void CDiaryArray::AddFrom(const CDiaryArray& other)
{
    // Diary lines end with a single CR, here as everywhere else.
    for (const COneDayDiaryEntry* entry : other.m_entries)
        Merge(new COneDayDiaryEntry(*entry));
}

void CDiaryArray::SetText(const CCalDate& date, const std::string& text)
{
    if (text.empty()) {
        DeleteRange(date, CCalDate());
        return;
    }
    if (COneDayDiaryEntry* entry = FindEntry(date)) {
        entry->SetText(text);
        Changed();
        return;
    }
    Insert(new COneDayDiaryEntry(date, text));
}

void CDiaryArray::DeleteRange(const CCalDate& from, const CCalDate& to)
{
    int first = 0, last = -1;
    if (to.IsEmpty()) {
        first = LowerBound(from);
        if (first >= GetSize() || m_entries[size_t(first)]->GetDate() != from) return;
        last = first;
    } else {
        if (from.IsEmpty()) return;
        if (to < from) {
            ASSERT_FAILED();
            return;
        }
        if (!GetIndexRange(from, to, first, last)) return;
    }
    for (int i = first; i <= last; ++i) delete m_entries[size_t(i)];
    m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
    Changed();
}

COneDayDiaryEntry* CDiaryArray::FindEntry(const CCalDate& date) const
{
    const int index = LowerBound(date);
    if (index < GetSize() && m_entries[size_t(index)]->GetDate() == date) return m_entries[size_t(index)];
    return nullptr;
}

bool CDiaryArray::GetIndexRange(const CCalDate& from, const CCalDate& to, int& first, int& last) const
{
    if (from.IsEmpty()) return false;
    first = LowerBound(from);
    auto after = std::upper_bound(m_entries.begin(), m_entries.end(), to,
                                  [](const CCalDate& d, const COneDayDiaryEntry* e) { return d < e->GetDate(); });
    last = int(after - m_entries.begin()) - 1;
    return last >= first;
}

void CDiaryArray::RemoveAll(bool deleteEntries)
{
    if (deleteEntries)
        for (COneDayDiaryEntry* entry : m_entries) delete entry;
    m_entries.clear();
}

int CDiaryArray::CountSearchHits(CSearchQuery& search) const
{
    int hits = 0;
    for (const COneDayDiaryEntry* entry : m_entries) {
        const int found = search.CountMatches(entry->GetText(), m_owner, false);
        if (found <= 0) continue;
        hits += found;
        if (!search.IsCountAll()) break;
    }
    return hits;
}

int CDiaryArray::FindByHandheldPosition(std::uint32_t position)
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_entries[size_t(i)]->GetTask()->GetHandheldPosition() == position) return i;
    return -1;
}

bool CDiaryArray::Equals(const CDiaryArray& other) const
{
    if (m_entries.size() != other.m_entries.size()) return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i]->Equals(*other.m_entries[i])) return false;
    return true;
}
