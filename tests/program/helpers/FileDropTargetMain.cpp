// Another program for the program tests: a window titled "kv-file-drop-target" that takes files
// dropped on it, copies each into the folder named on its command line, and ends after the drop.
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/frame.h>

namespace {

class CCopyingDropTarget : public wxFileDropTarget
{
public:
    CCopyingDropTarget(wxFrame* frame, const wxString& folder) : m_frame(frame), m_folder(folder) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        for (const wxString& name : names) {
            std::ifstream in(name.ToStdString(wxConvUTF8), std::ios::binary);
            std::ofstream out((m_folder + "/" + wxFileName(name).GetFullName()).ToStdString(wxConvUTF8),
                              std::ios::binary);
            out << in.rdbuf();
        }
        m_frame->CallAfter([frame = m_frame] { frame->Close(); });
        return true;
    }

private:
    wxFrame* m_frame;
    wxString m_folder;
};

} // namespace

class CFileDropTargetApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc < 2)
            return false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-file-drop-target", wxPoint(900, 600), wxSize(200, 150));
        frame->SetDropTarget(new CCopyingDropTarget(frame, argv[1]));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(CFileDropTargetApp);
