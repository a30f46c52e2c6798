// Another program for the program tests: a window titled "kv-file-drag-source" that drags the
// files named on its command line when pressed, and ends after the drag.
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "support/WxFileDragSource.h"

class CFileDragSourceApp : public wxApp
{
public:
    bool OnInit() override
    {
        std::vector<std::string> paths;
        for (int i = 1; i < argc; ++i)
            paths.push_back(argv[i].ToStdString(wxConvUTF8));
        auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-file-drag-source", wxPoint(900, 600), wxSize(160, 120));
        auto* source = new CFileDragSource(frame, paths);
        source->SetSize(frame->GetClientSize());
        source->Bind(wxEVT_LEFT_UP, [frame](wxMouseEvent&) { frame->Close(); });
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(CFileDragSourceApp);
