// The automatic archiving of a data file: old items move into a new archive file kept, closed,
// in the file's topic "Archive".

#include <cstdio>

#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/ItemArchiver.h"
#include "datafiles/Journal.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"

namespace {

constexpr time_t kOneDay = 86400;
constexpr time_t kSkipAfterLoadSeconds = 120;
constexpr int kItemPane = 2;

// Midnight of the day that lies days before the day of now.
time_t DayStartBefore(time_t now, int days)
{
    struct tm local {};
    localtime_r(&now, &local);
    // mktime accepts a day outside the month and normalises it: 10 March less 30 days is day -20
    // of March, which becomes 8 February in a year without a leap day. The -1 in tm_isdst lets it
    // work out daylight time for that day instead of taking over today's.
    local.tm_mday -= days;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    return mktime(&local);
}

// Local midnight of 1 January 1971, the lower end of the archived range: the month stays 0 and
// tm_year counts from 1900.
time_t FirstArchiveDay()
{
    struct tm local {};
    local.tm_mday = 1;
    local.tm_year = 71;
    local.tm_isdst = -1;
    return mktime(&local);
}

// Takes the first direct child that is a collection captioned exactly "Archive"; otherwise a new
// topic is put in front of the other children.
CCollectionData* FindOrMakeArchiveTopic(CCollectionData* file)
{
    for (int i = 0; i < file->GetChildCount(); ++i) {
        CElementData* child = file->GetChildAt(i);
        if (child && child->AsCollection() && child->GetCaption() == "Archive")
            return child->AsCollection();
    }
    auto* topic = new CCollectionData;
    topic->SetCaption("Archive");
    file->InsertChildWithClones(0, topic);
    return topic;
}

} // namespace

CFileData::AutoArchiveSettings CFileData::GetAutoArchiveSettings() const
{
    AutoArchiveSettings s;
    s.allow = HasFileFlag(FDF_AUTO_ARCHIVE);
    s.keepMarked = HasFileFlag(FDF_ARCHIVE_SKIP_MARKED);
    s.noRunAfterLoad = HasFileFlag(FDF_NO_ARCHIVE_AFTER_LOAD);
    s.sizeMb = m_nArchiveSizeThreshold;
    s.ageDays = m_nArchiveAge;
    s.everyDays = m_nArchiveInterval;
    s.location = m_strArchiveLocation;
    return s;
}

// Mirrors GetAutoArchiveSettings. A new setting belongs in both, or reading and writing back would
// lose it.
void CFileData::SetAutoArchiveSettings(const AutoArchiveSettings& s)
{
    SetFileFlag(FDF_AUTO_ARCHIVE, s.allow);
    SetFileFlag(FDF_ARCHIVE_SKIP_MARKED, s.keepMarked);
    SetFileFlag(FDF_NO_ARCHIVE_AFTER_LOAD, s.noRunAfterLoad);
    m_nArchiveSizeThreshold = s.sizeMb;
    m_nArchiveAge = s.ageDays;
    m_nArchiveInterval = s.everyDays;
    m_strArchiveLocation = s.location;
}

std::string CFileData::GetArchiveLocation() const
{
    std::string location = m_strArchiveLocation;
    // A location of blanks only counts as unset and gives the default path.
    TrimBlanks(location);
    return location.empty() ? DefaultArchivePath(GetFullPath()) : location;
}

int64_t CFileData::GetFileSizeEstimate()
{
    CElementLocker lock(this);
    // A file whose lock is not obtained in time reports 0, which AutoArchive takes as too small to
    // archive.
    if (!lock.Lock(100))
        return 0;
    ClearSizeCache(true);
    const int64_t items = CCollectionData::GetArchiveSize();
    if (!IsLoaded())
        return items;
    return items + 4 + int64_t(m_strArchiveLocation.size()) + 38;
}

// The early returns up to the active-pane test leave the check time alone, so the next
// housekeeping pass asks again. Once the time is stamped, a small file, a refusal, an empty result
// or a failed write all wait for the full interval.
void CFileData::AutoArchive(time_t now)
{
    if (!HasFileFlag(FDF_AUTO_ARCHIVE) || !IsHandleOpen())
        return;
    // With an interval of 7 days nothing happens until 604800 seconds after the last check.
    if (now < time_t(m_dwLastArchiveCheck) + time_t(m_nArchiveInterval) * kOneDay)
        return;
    if (now - time_t(m_ArchiveSkipTime.GetTime()) < kSkipAfterLoadSeconds)
        return;
    CElementData* current = CElementData::CurrentElement;
    // Items are not moved away while the user's current element lies in this file and the item
    // pane is active.
    if (ElementsHost().application.Get().GetActivePane() == kItemPane && current && current->GetFileData() == this)
        return;
    // Whatever follows, the next check comes after the interval.
    m_dwLastArchiveCheck = uint32_t(now);

    const std::string name = GetFileTitlePart(GetFullPath());
    char text[1024];
    // The threshold counts millions of bytes: with 50, a file of exactly 50000000 bytes is still
    // left alone.
    if (GetFileSizeEstimate() <= int64_t(m_nArchiveSizeThreshold) * 1000000) {
        snprintf(text, sizeof text, "Items from '%s.kvb' not archived since the file size does not exceed %i Mb.",
                 name.c_str(), int(m_nArchiveSizeThreshold));
        ShowPopupInfo(text);
        return;
    }
    if (!DataFilesHost().application.Get().ConfirmAutoArchive(this))
        return;

    COurWaitCursor wait("Archiving...");
    // The journal's size question waits for the next idle moment.
    SetJournalSizeWarningAllowed(false);
    CItemArchiver archiver;
    archiver.move = true;
    archiver.allTypes = true;
    archiver.excludeToDoAndTicklers = HasFileFlag(FDF_ARCHIVE_SKIP_MARKED);
    archiver.root = this;
    archiver.from = FirstArchiveDay();
    archiver.to = DayStartBefore(now, m_nArchiveAge);
    std::unique_ptr<CElementData> copy(archiver.MakeFilteredCopy());
    if (!copy || !copy->AsCollection())
        return;
    const std::string location = GetArchiveLocation();
    const std::string path = NextArchiveFilePath(location);
    if (copy->AsCollection()->GetChildCount() == 0) {
        snprintf(text, sizeof text,
                 "Items from '%s.kvb' were not were not archived since no items older than %i days were found.",
                 name.c_str(), int(m_nArchiveAge));
        ShowPopupInfo(text);
        return;
    }
    const std::string when = ArchiveDateText(now);
    copy->SetCaption(when);
    const std::string extension = GetExtension(GetFileNamePart(location));
    // IsArchiveFileItem recognises archive files by the phrases "Archive for " and " - Archived
    // on: ", so both must stay as they are there.
    const std::string caption =
        "Archive for " + name + (extension.empty() ? "" : "." + extension) + " - Archived on: " + when;
    int32_t code = 0;
    // The filtered copy is handed over to WriteArchiveFile. A negative code returns before
    // anything has been removed from the data file.
    std::unique_ptr<CFileData> archive = WriteArchiveFile(copy.release(), caption, path, code);
    if (code < 0)
        return;
    archive->SetReleaseSettings(1, 3);
    archive->Close(false);
    ShowPopupInfo("Items from '" + name + ".kvb' were automatically archived.");
    // The originals are removed only after the archive has been written and closed, so the earlier
    // returns leave them in place.
    archiver.RemoveArchivedItems();
    // The pointer is released before the insertion because the topic holds the archive from here
    // on. Position 0 puts the latest archive first.
    CFileData* kept = archive.release();
    FindOrMakeArchiveTopic(this)->InsertChildWithClones(0, kept);
    kept->SetChanged(true, false);
}
