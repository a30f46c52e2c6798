#pragma once
// The program's open and save dialog: the platform's file dialog started where the kind of file
// was last chosen, with the chosen name's extension settled and the folder and file type
// remembered for the run.

#include <string>
#include <vector>

class wxWindow;

class CFileChooser
{
public:
    // style: wxFD_* flags beside open or save.
    CFileChooser(const std::string& title, bool save, long style, int folderKind, wxWindow* parent = nullptr);

    // "description|pattern|description|pattern".
    void SetFilter(const std::string& filter);
    // 0 when cancelled, else the chosen filter's 1-based index.
    int DoModal();
    // After a multiple selection one chosen path per call, from the last listed to the first;
    // false when none is left. A single path comes from the first call alone.
    bool GetNextPathName(std::string& path);
    int GetFilterIndex() const { return m_filterIndex; }

    std::string m_path; // before: initial folder and name; after: the chosen path
    std::string m_defaultExtension; // without a leading "."

private:
    std::string m_title;
    bool m_save;
    long m_style;
    int m_folderKind;
    wxWindow* m_parent;
    std::vector<std::string> m_patterns;
    std::string m_wildcard;
    std::vector<std::string> m_chosen;
    size_t m_next = 0;
    int m_filterIndex = 0;
};

// The platform's folder browser, started at `folder` (a longer text is cut to the path limit);
// true and the chosen folder in `folder` when the user chose one, else `folder` stays as it was.
bool BrowseForFolder(std::string& folder, const std::string& title, wxWindow* owner);
