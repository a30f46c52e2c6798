/*
 * Wraps the wx file and folder dialogs for callers that keep paths as code page text. DoModal
 * loops over ShowFileDialog, which builds a fresh wxFileDialog, reads the choice and records it.
 * Extra buttons end that dialog with ids of their own, which ShowFileDialog turns into a result or
 * a flag. The chosen paths wait in m_chosen until GetNextPathName hands them out, and each showing
 * of the dialog empties that list first.
 */
#include "foundation/ui/FileDlg.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>

#include <algorithm>
#include <climits>

#include "foundation/FileChooserRules.h"
#include "foundation/UtilFiles.h"
#include "platform/ui/WxText.h"

CFileChooser::CFileChooser(const std::string& title, bool save, long style, int folderKind, wxWindow* parent)
    : m_title(title), m_save(save), m_style(style), m_folderKind(folderKind), m_parent(parent)
{
}

void CFileChooser::SetFilter(const std::string& filter)
{
    // Trailing bars go first, so that a list ending in "||" gives no empty fields.
    // "Text|*.txt|All|*.*||" has the fields 0 to 3, and the odd ones, "*.txt" and "*.*", become
    // m_patterns. An empty filter gives no pattern.
    m_wildcard = filter;
    while (!m_wildcard.empty() && m_wildcard.back() == '|')
        m_wildcard.pop_back();
    m_patterns.clear();
    size_t start = 0;
    for (int field = 0; start <= m_wildcard.size(); ++field) {
        size_t end = m_wildcard.find('|', start);
        if (end == std::string::npos)
            end = m_wildcard.size();
        if (field % 2 == 1)
            m_patterns.push_back(m_wildcard.substr(start, end - start));
        start = end + 1;
    }
}

namespace {

// Kept apart from ShowFileDialog's other answers: 0, -1 and the 1-based filter indexes.
constexpr int kRemoteSiteAsked = -2;

// Lies above the stock wx ids, so it cannot be taken for wxID_OK, wxID_CANCEL or wxID_MORE.
constexpr int kAdvancedAsked = wxID_HIGHEST + 1;

// The buttons that leave the file dialog for the remote-site dialog or the advanced one.
class CRemoteSiteButton final : public wxFileDialogCustomizeHook
{
public:
    CRemoteSiteButton(wxFileDialog& dialog, bool remote, bool advanced)
        : m_dialog(dialog), m_remote(remote), m_advanced(advanced)
    {
    }
    void AddCustomControls(wxFileDialogCustomize& customizer) override
    {
        if (m_remote)
            customizer.AddButton("&Remote Site...")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
                m_dialog.EndModal(wxID_MORE);
            });
        if (m_advanced)
            customizer.AddButton("&Advanced...")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
                m_dialog.EndModal(kAdvancedAsked);
            });
    }

private:
    wxFileDialog& m_dialog;
    bool m_remote;
    bool m_advanced;
};

} // namespace

int CFileChooser::DoModal()
{
    m_remoteChosen = false;
    m_advancedChosen = false;
    for (;;) {
        const int result = ShowFileDialog();
        if (result != kRemoteSiteAsked)
            return result;
        // When the remote choice is declined the loop shows the file dialog again, starting from
        // m_path as before.
        if (m_chooseRemote && m_chooseRemote()) {
            m_remoteChosen = true;
            m_chosen.clear();
            m_next = 0;
            return 1;
        }
    }
}

int CFileChooser::ShowFileDialog()
{
    const CFileChooserStart start = GetFileChooserStart(m_folderKind, m_path);
    wxWindow* parent = m_parent ? m_parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    wxFileDialog dialog(parent, CodePageToWx(m_title), CodePageToWx(start.folder), CodePageToWx(GetFileNamePart(m_path)),
                        m_wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : CodePageToWx(m_wildcard),
                        (m_save ? wxFD_SAVE : wxFD_OPEN) | m_style);
    // The remembered index is 1-based and may come from a longer filter list, while wx counts from
    // 0: 5 with three patterns selects 2, the last one.
    if (!m_patterns.empty())
        dialog.SetFilterIndex(std::min<int>(start.filterIndex, static_cast<int>(m_patterns.size())) - 1);
    m_chosen.clear();
    m_next = 0;
    CRemoteSiteButton remoteSite(dialog, bool(m_chooseRemote), m_offerAdvanced);
    if (m_chooseRemote || m_offerAdvanced)
        dialog.SetCustomizeHook(remoteSite);
    // The platform's dialog may change the process's working folder, so it is put back before the
    // result is looked at, whichever way the dialog ended.
    const std::string previousFolder = GetCurrentFolder();
    const int result = dialog.ShowModal();
    SetCurrentFolder(previousFolder.c_str());
    if (result == wxID_MORE && m_chooseRemote)
        return kRemoteSiteAsked;
    if (result == kAdvancedAsked) {
        m_advancedChosen = true;
        return 0;
    }
    if (result != wxID_OK)
        return 0;
    m_filterIndex = dialog.GetFilterIndex() + 1;
    if (m_style & wxFD_MULTIPLE) {
        wxArrayString paths;
        dialog.GetPaths(paths);
        for (const wxString& path : paths)
            m_chosen.push_back(WxToCodePage(path));
    } else {
        m_chosen.push_back(WxToCodePage(dialog.GetPath()));
    }
    if (m_chosen.empty())
        return 0;
    // With no pattern at the chosen index the extension is settled against an empty pattern.
    const std::string pattern =
        m_filterIndex >= 1 && m_filterIndex <= static_cast<int>(m_patterns.size()) ? m_patterns[m_filterIndex - 1] : "";
    // After a multiple selection m_path comes from the last listed file, and the list entries stay
    // as the dialog gave them. A single choice is also written back to m_chosen, so
    // GetNextPathName gives the settled name.
    m_path = SettleChosenExtension(m_chosen.back(), pattern, (m_style & wxFD_FILE_MUST_EXIST) != 0, m_defaultExtension);
    if (m_chosen.size() == 1)
        m_chosen[0] = m_path;
    RememberFileChooserChoice(m_folderKind, m_path, m_filterIndex);
    return m_filterIndex == 0 ? -1 : m_filterIndex;
}

bool CFileChooser::GetNextPathName(std::string& path)
{
    if (m_next >= m_chosen.size())
        return false;
    // Counts back from the end: of a, b and c, the calls give c, b and a.
    path = m_chosen[m_chosen.size() - 1 - m_next++];
    return true;
}

bool BrowseForFolder(std::string& folder, const std::string& title, wxWindow* owner)
{
    const std::string start = folder.substr(0, PATH_MAX - 1);
    wxDirDialog dialog(owner ? owner : wxTheApp->GetTopWindow(), CodePageToWx(title), CodePageToWx(start),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const std::string chosen = WxToCodePage(dialog.GetPath());
    if (chosen.empty())
        return false;
    folder = chosen;
    return true;
}
