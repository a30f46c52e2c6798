#include "dialogs/ui/FindKVBsDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cstdlib>

#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "foundation/ui/WindowUtilWx.h"

namespace {

// Escape is looked for once in this many files (each look asks the X server).
constexpr int kEscapeCheckInterval = 256;

} // namespace

CFindKVBsDlg::CFindKVBsDlg(wxWindow* parent, const CDataFileSearchCounters& counters)
    : wxDialog(parent, IDD, "Find .KVB data files")
{
    auto* box = new wxStaticBox(this, wxID_ANY, "Statistics:");
    auto* statistics = new wxStaticBoxSizer(box, wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 16);
    const struct {
        const char* label;
        int id;
        int value;
    } rows[] = {{"Files Scanned:", IDC_SCANNED, counters.scanned},
                {"Files found:", IDC_FOUND, counters.found},
                {"Files moved:", IDC_MOVED, counters.moved}};
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(box, wxID_ANY, row.label));
        grid->Add(new wxStaticText(box, row.id, wxString::Format("%d", row.value)));
    }
    statistics->Add(grid, 0, wxALL, 8);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(statistics, 0, wxALL | wxEXPAND, 10);
    all->Add(ok, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 10);
    SetSizerAndFit(all);
    FitDialogToTitle(this);
    CentreOnParent();
}

CDataFileSearchCounters RunFindDataFiles(const std::string& folder)
{
    std::string start = folder;
    if (start.empty())
        if (const char* home = std::getenv("HOME"))
            start = home;
    CDataFileSearchCounters counters;
    {
        SetStatusText("Searching files on disk. Press Esc to stop.");
        COurWaitCursor wait;
        int steps = 0;
        CDataFileSearch search(GetDataFolder(), [&steps] {
            return ++steps % kEscapeCheckInterval == 0 && wxGetKeyState(WXK_ESCAPE);
        });
        if (!start.empty())
            search.SearchFolderForDataFiles(start);
        counters = search.Counters();
        SetStatusText(std::string());
    }
    CFindKVBsDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, counters);
    dialog.ShowModal();
    return counters;
}
