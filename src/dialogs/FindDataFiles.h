#pragma once
// Gathering scattered data files: a search of a folder tree for ".kvb" files outside the data
// folder, each offered for moving into it (under a free name when its own is taken); the items
// that name a moved file follow it.

#include <functional>
#include <string>

struct CDataFileSearchCounters {
    int scanned = 0; // every file met
    int found = 0;   // data files offered for moving
    int moved = 0;
};

class CDataFileSearch
{
public:
    // dataFolder ends with "/"; escapePending answers whether the user asked to stop.
    CDataFileSearch(std::string dataFolder, std::function<bool()> escapePending = {});

    // False when the search was stopped (Cancel, Abort or Escape).
    bool SearchFolderForDataFiles(const std::string& folder);
    // False to stop the search.
    bool OfferDataFileMove(const std::string& path);
    // False with the reason in error when the file could not be moved.
    bool MoveDataFile(const std::string& path, const std::string& target, std::string& error);

    const CDataFileSearchCounters& Counters() const { return m_counters; }

private:
    bool Search(const std::string& folder, int depth);

    std::string m_dataFolder;
    std::function<bool()> m_escapePending;
    CDataFileSearchCounters m_counters;
};

// The path with a digit 1-8 or a letter A-Y put before its last "." that names no file yet;
// empty when all are taken.
std::string FindFreeTargetName(const std::string& path);

// The question of a found file, and of a target name that was taken.
std::string MoveQuestion(const std::string& path, const std::string& dataFolder);
std::string RenameQuestion(const std::string& name, const std::string& newName);
