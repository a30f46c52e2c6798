#pragma once
// The file types of the file dialogs: each file-type code's filter text, and the lists of them
// that the open, save and import dialogs offer, mapped back from the chosen line to the code.

#include <cstdint>
#include <string>
#include <vector>

// The file-type codes (FT_TEXT ...) are those of the open dialog.
#include "commands/FileCommands.h"

// The code's "Description|patterns|" text; false, and the text left alone, for an unknown code.
bool GetFileFilterText(int code, std::string& text);

struct CFileFilter {
    int32_t fileType;
    std::string text;
};

class CaFileFilter
{
public:
    // False, and nothing appended, for an unknown code.
    bool Add(int code);
    // The texts of all entries in order, without separators.
    std::string GetFilterString() const;
    // The code of entry n, counted from 1; FT_UNKNOWN outside the list.
    int GetFileType(int n) const;
    // kind: 0 every kind, 4 data files, 1 notes, 8 databases, 22 images.
    void AddSaveFilters(int kind);
    void AddOpenFilters();
    // kind: 0 all, 1 note types, 8 database types, 22 image types.
    void AddImportFilters(int kind);
    const std::vector<CFileFilter>& Entries() const { return m_entries; }

private:
    std::vector<CFileFilter> m_entries;
};
