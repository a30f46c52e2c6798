#pragma once
// The program's open and save dialog: the platform's file dialog started where the kind of file
// was last chosen, with the chosen name's extension settled and the folder and file type
// remembered for the run.

#include <functional>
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
    // A "Remote Site..." button in the dialog: it closes the dialog and runs choose (the site
    // dialog filling the caller's remote-file record); true makes DoModal answer as for OK with
    // no local path handed out, false shows the file dialog again.
    void OfferRemoteSite(std::function<bool()> choose) { m_chooseRemote = std::move(choose); }
    bool RemoteChosen() const { return m_remoteChosen; }
    // An "Advanced..." button in the dialog: it closes the dialog, DoModal answers 0 and
    // AdvancedChosen tells it was pressed.
    void OfferAdvanced() { m_offerAdvanced = true; }
    bool AdvancedChosen() const { return m_advancedChosen; }

    std::string m_path; // before: initial folder and name; after: the chosen path
    std::string m_defaultExtension; // without a leading "."

private:
    // The file dialog once: 0 cancelled, -2 for the remote site, else as DoModal.
    int ShowFileDialog();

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
    std::function<bool()> m_chooseRemote;
    bool m_remoteChosen = false;
    bool m_offerAdvanced = false;
    bool m_advancedChosen = false;
};

// The platform's folder browser, started at `folder` (a longer text is cut to the path limit);
// true and the chosen folder in `folder` when the user chose one, else `folder` stays as it was.
bool BrowseForFolder(std::string& folder, const std::string& title, wxWindow* owner);
