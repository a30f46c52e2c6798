#pragma once
// The values that the saving pages of the Options dialog edit: read from the data-file code's
// settings when a page opens, stored back into them on OK.

#include <string>

struct CSavingPageValues
{
    int maxFileMegabytes = 5; // "MaxFileLength" in units of 1 MB
    bool autoSave = true;
    int autoSaveMinutes = 5;
    bool async = true;
    bool autoFileRecovery = false;
    bool createBaks = true;
    bool autoBakOnExit = true;

    static CSavingPageValues Read();
    // The file-size limit counts units of 1 MB from now on.
    void Store() const;
};

constexpr int kMinAutoSaveMinutes = 1;
constexpr int kMaxAutoSaveMinutes = 60;

// An integer typed into a page's field, blanks around it allowed, within [least, most]; false
// with the message to show otherwise.
bool ReadPageInteger(const std::string& text, int least, int most, int& value, std::string& message);

struct CSeriesBackupPageValues
{
    std::string folder;
    int count = 10;
    int oldestDays = 180;

    static CSeriesBackupPageValues Read();
    // A relative folder is taken under the current folder; the backup ages are computed again.
    void Store() const;
};
