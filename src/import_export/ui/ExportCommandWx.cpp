/*
 * Connects the export commands to the main window and supplies the save dialog the file export
 * asks for. The dialog hands back a UTF-8 path and a filter line counted from 1. When the typed
 * extension does not fit the chosen line, the helpers look through the same "Name|patterns|...||"
 * list for one that does. InstallExportCommand registers the dialog host and then sets the
 * handlers for the file export and both source exports.
 */
#include "import_export/ui/ExportCommandWx.h"

#include <wx/filedlg.h>

#include <cctype>

#include "app/ui/MainFRM.h"
#include "foundation/CommandIds.h"
#include "import_export/ExportCommand.h"
#include "import_export/SourceExport.h"
#include "import_export/ImportExportHost.h"
#include "platform/AsciiText.h"

namespace {

// The patterns of filter line (from 1) of a "Name|*.a;*.b|...||" list.
std::string LinePatterns(const std::string& filters, int line)
{
    size_t at = 0;
    for (int field = 0; field < line * 2 - 1; ++field) {
        at = filters.find('|', at);
        if (at == std::string::npos)
            return std::string();
        ++at;
    }
    const size_t end = filters.find('|', at);
    return filters.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "/a.b/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = LowerAscii(c);
    return extension;
}

bool LineTakesExtension(const std::string& filters, int line, const std::string& path)
{
    const std::string extension = LowerExtension(path);
    // The added ";" closes the last pattern too, so "*.htm;" is not found in "*.html;".
    const std::string patterns = LinePatterns(filters, line) + ";";
    return !extension.empty() && (patterns.find("*" + extension + ";") != std::string::npos ||
                                  patterns.find("*.*;") != std::string::npos);
}

int FilterLineOfExtension(const std::string& filters, const std::string& path)
{
    const std::string extension = LowerExtension(path);
    if (extension.empty())
        return 0;
    // The first line without patterns ends the list. Only a pattern naming the extension itself
    // counts here, not "*.*"; 0 means no such line.
    for (int line = 1; !LinePatterns(filters, line).empty(); ++line)
        if ((LinePatterns(filters, line) + ";").find("*" + extension + ";") != std::string::npos)
            return line;
    return 0;
}

class CWxExportFileHost : public IExportFileHost
{
public:
    explicit CWxExportFileHost(CMainFrame& frame) : m_frame(frame) {}
    bool ChooseExportFile(const std::string& filters, const std::string& name, std::string& path, int& line) override
    {
        std::string wxFilters = filters;
        // wxFileDialog takes plain name and pattern pairs, so the bars that close the list are cut
        // off.
        while (!wxFilters.empty() && wxFilters.back() == '|')
            wxFilters.pop_back();
        wxFileDialog dialog(&m_frame, "Export", wxEmptyString, wxString::FromUTF8(name), wxString::FromUTF8(wxFilters),
                            wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = dialog.GetPath().utf8_string();
        // wxWidgets counts filters from 0, the callers from 1.
        line = dialog.GetFilterIndex() + 1;
        // GTK's chooser keeps its first filter while a name is typed: a typed extension that the
        // chosen line does not take picks the line that does.
        const int typed = FilterLineOfExtension(filters, path);
        if (typed > 0 && !LineTakesExtension(filters, line, path))
            line = typed;
        return true;
    }

private:
    CMainFrame& m_frame;
};

} // namespace

void InstallExportCommand(CMainFrame& frame)
{
    // The host lives until the next call replaces it. It keeps a reference to the frame, so the
    // frame has to exist whenever the dialog is opened.
    static CWxExportFileHost* host = nullptr;
    delete host;
    host = new CWxExportFileHost(frame);
    ImportExportHost().exportFiles.Install(host);
    frame.SetCommandHandler(ID_EXPORT_FILE, &OnExportFile,
                            [](wxUpdateUIEvent& event) { event.Enable(OnUpdateExportFile()); });
    // The command is captured by value because the handler runs long after the loop variable is
    // gone.
    for (const int command : {ID_SOURCE_EXPORT_ALL, ID_SOURCE_EXPORT_PARTIAL})
        frame.SetCommandHandler(command, [command] { OnSourceExport(command); },
                                [](wxUpdateUIEvent& event) { event.Enable(OnUpdateSourceExport()); });
}
