#pragma once
// CElemTickler: an item's dated reminder, archived with the element record; and the tickler
// options of the program.

#include <cstdint>
#include <string>

#include "foundation/CalDate.h"
#include "platform/Archive.h"
#include "platform/Time.h"

class CElementData;

class CElemTickler : public CObject
{
    KV_DECLARE_SERIAL(CElemTickler)

public:
    CElemTickler() = default;
    CElemTickler(const CElemTickler& other) : CObject(), due(other.due), moveToTop(other.moveToTop),
        reserved(other.reserved), secondDate(other.secondDate) {}
    CElemTickler& operator=(const CElemTickler& other) { CopyFrom(other); return *this; }

    void CopyFrom(const CElemTickler& other);
    bool IsSameAs(const CElemTickler& other) const;
    // 13 bytes in every version; before 'M' the due time is a compact date (local midnight).
    void Serialize(CArchive& ar) override;
    static constexpr int32_t GetArchiveSize() { return 13; }

    CTime due;
    uint8_t moveToTop = 1;
    int32_t reserved = 0;
    CCalDate secondDate;
};

// The program's tickler options: the move-when-due value of a new tickler, moving an item to
// "Tickler Items" when its tickler is set, and a calendar task made for it.
struct CTicklerOptions {
    bool moveWhenDue = true;
    bool moveWhenSet = false;
    bool calendarTask = false;
    // Text ticklers: the marker character ("TicklerMarker"), and whether Syncbases take part in
    // their search ("SyncCheckTicklers").
    char textMarker = '*';
    bool syncCheckTicklers = true;
};
CTicklerOptions& GetTicklerOptions();

// Whether the text holds a text tickler due by the date: the marker written twice (case and
// embedded commands ignored), optionally one blank, then a date in the short-date picture that
// is not after the date. A marker without a readable date is passed over.
bool TextHasDueTickler(const std::string& text, CCalDate date);
// The first due text tickler at or after from: the marker's start and the end of its date.
bool FindDueTextTickler(const std::string& text, std::size_t from, CCalDate date, std::size_t& start,
                        std::size_t& end);

