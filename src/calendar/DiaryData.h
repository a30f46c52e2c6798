// The calendar's diary: at most one free text per day, kept sorted by date, with its record and
// the tickler task that stands for a day in the handheld exchange.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calendar/CalDataTask.h"
#include "foundation/CalDate.h"
#include "platform/Archive.h"

class CElementData;
class CSearchKey;
class CSearchQuery;

// Before every day's text in its tickler task.
extern const char* const kDiaryMarker;

class COneDayDiaryEntry : public CObject {
    KV_DECLARE_SERIAL(COneDayDiaryEntry)
public:
    enum CDiary_SerializeFlags : std::uint32_t { DSF_TASK = 1u << 0 };

    COneDayDiaryEntry() = default;
    COneDayDiaryEntry(const CCalDate& date, std::string text) : m_date(date), m_text(std::move(text)) {}
    COneDayDiaryEntry(const COneDayDiaryEntry& other);
    COneDayDiaryEntry& operator=(const COneDayDiaryEntry&) = delete;
    ~COneDayDiaryEntry() override;

    void Serialize(CArchive& ar) override;
    bool Equals(const COneDayDiaryEntry& other) const { return m_date == other.m_date && m_text == other.m_text; }
    bool MatchesSearch(CSearchKey& key) const;

    const CCalDate& GetDate() const { return m_date; }
    void SetDate(const CCalDate& date) { m_date = date; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    bool HasTask() const { return m_task != nullptr; }
    // The entry's tickler, made on demand; the entry owns it.
    CTask* GetTask();
    // Takes date and text from a diary tickler; false for any other task.
    bool SetFromTask(const CTask& task);

private:
    CCalDate m_date;
    std::string m_text;
    std::unique_ptr<CTask> m_task;
};

class CDiaryArray : public CObject {
    KV_DECLARE_SERIAL(CDiaryArray)
public:
    explicit CDiaryArray(CElementData* owner = nullptr) : m_owner(owner) {}
    CDiaryArray(const CDiaryArray& other);
    CDiaryArray& operator=(const CDiaryArray&) = delete;
    ~CDiaryArray() override { RemoveAll(true); }

    void Assign(const CDiaryArray& other);
    // Reading keeps the entries read before a damaged record (and throws).
    void Serialize(CArchive& ar) override;
    int GetArchiveSize(bool withEndMarker) const;

    CElementData* GetOwner() const { return m_owner; }
    void SetOwner(CElementData* owner) { m_owner = owner; }
    int GetSize() const { return int(m_entries.size()); }
    COneDayDiaryEntry* GetAt(int index) const { return m_entries[size_t(index)]; }

    // The array takes the entry; an entry of the same date is replaced.
    int Insert(COneDayDiaryEntry* entry);
    // As Insert, but the texts of one date are joined by a CR and the new entry is deleted.
    int Merge(COneDayDiaryEntry* entry);
    // Copies of the other's entries; a date that has a text gets the other text after a CR.
    void AddFrom(const CDiaryArray& other);
    void SetText(const CCalDate& date, const std::string& text);
    // With an empty to, the entry of exactly from; otherwise every entry from..to.
    void DeleteRange(const CCalDate& from, const CCalDate& to);
    COneDayDiaryEntry* FindEntry(const CCalDate& date) const;
    bool GetIndexRange(const CCalDate& from, const CCalDate& to, int& first, int& last) const;
    void RemoveAll(bool deleteEntries);
    int CountSearchHits(CSearchQuery& search) const;
    int FindByHandheldPosition(std::uint32_t position);
    bool Equals(const CDiaryArray& other) const;

private:
    // The first index whose date is not before the date.
    int LowerBound(const CCalDate& date) const;
    void Changed();

    std::vector<COneDayDiaryEntry*> m_entries;
    CElementData* m_owner = nullptr;
};
