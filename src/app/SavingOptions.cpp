#include "app/SavingOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/AppSettings.h"
#include "datafiles/Backup.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"
#include "foundation/UtilFiles.h"

namespace {

constexpr long long kMegabyte = 1048576;

} // namespace

bool ReadPageInteger(const std::string& text, int least, int most, int& value, std::string& message)
{
    const char* start = text.c_str();
    while (*start == ' ')
        ++start;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(start, &end, 10);
    while (end != start && *end == ' ')
        ++end;
    if (end == start || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) {
        message = "Please enter an integer.";
        return false;
    }
    if (number < least || number > most) {
        message = "Please enter an integer between " + std::to_string(least) + " and " + std::to_string(most) + ".";
        return false;
    }
    value = int(number);
    return true;
}

CSavingPageValues CSavingPageValues::Read()
{
    const SavingOptions saving = GetSavingOptions();
    const JournalOptions journal = GetJournalOptions();
    CSavingPageValues values;
    // A measure of 0 (older settings) counts kilobytes.
    const long long measure = saving.maxFileLengthMeasure > 0 ? saving.maxFileLengthMeasure : 1024;
    values.maxFileMegabytes = int(saving.maxFileLength * measure / kMegabyte);
    values.autoSave = journal.autoSaveActive;
    values.autoSaveMinutes = saving.autoSaveMinutes;
    values.async = saving.async;
    values.autoFileRecovery = journal.autoFileRecovery;
    values.createBaks = saving.createBaks;
    values.autoBakOnExit = saving.autoBakOnExit;
    return values;
}

void CSavingPageValues::Store() const
{
    SavingOptions saving = GetSavingOptions();
    saving.maxFileLength = maxFileMegabytes;
    saving.maxFileLengthMeasure = int(kMegabyte);
    saving.autoSaveMinutes = autoSaveMinutes;
    saving.async = async;
    saving.createBaks = createBaks;
    saving.autoBakOnExit = autoBakOnExit;
    SetSavingOptions(saving);
    JournalOptions journal = GetJournalOptions();
    journal.autoSaveActive = autoSave;
    journal.autoFileRecovery = autoFileRecovery;
    SetJournalOptions(journal);
}

CSeriesBackupPageValues CSeriesBackupPageValues::Read()
{
    const CAppSettings& s = theAppSettings;
    return {s.seriesBackupPath, s.numberOfBaksInSeries, s.oldestBakAgeInSeries};
}

void CSeriesBackupPageValues::Store() const
{
    CAppSettings& s = theAppSettings;
    s.seriesBackupPath = folder;
    if (!s.seriesBackupPath.empty())
        MakeFullPath(s.seriesBackupPath);
    s.numberOfBaksInSeries = count;
    s.oldestBakAgeInSeries = oldestDays;
    SetSecondaryBackupSettings(s.seriesBackupPath, count, oldestDays);
}
