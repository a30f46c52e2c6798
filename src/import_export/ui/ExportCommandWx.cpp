#include "import_export/ui/ExportCommandWx.h"

#include <wx/filedlg.h>

#include "app/ui/MainFRM.h"
#include "import_export/ExportCommand.h"
#include "import_export/ImportExportHost.h"

namespace {

class CWxExportFileHost : public IExportFileHost
{
public:
    explicit CWxExportFileHost(CMainFrame& frame) : m_frame(frame) {}
    bool ChooseExportFile(const std::string& filters, const std::string& name, std::string& path, int& line) override
    {
        std::string wxFilters = filters;
        while (!wxFilters.empty() && wxFilters.back() == '|')
            wxFilters.pop_back();
        wxFileDialog dialog(&m_frame, "Export", wxEmptyString, wxString::FromUTF8(name), wxString::FromUTF8(wxFilters),
                            wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = dialog.GetPath().utf8_string();
        line = dialog.GetFilterIndex() + 1;
        return true;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void InstallExportCommand(CMainFrame& frame)
{
    static CWxExportFileHost* host = nullptr;
    delete host;
    host = new CWxExportFileHost(frame);
    ImportExportHost().exportFiles.Install(host);
    frame.SetCommandHandler(ID_EXPORT_FILE, &OnExportFile,
                            [](wxUpdateUIEvent& event) { event.Enable(OnUpdateExportFile()); });
}
