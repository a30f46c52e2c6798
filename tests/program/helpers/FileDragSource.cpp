// Another program for the program tests: a window "kv-file-source" that drags the files named on
// its command line (as text/uri-list) when pressed.
#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "support/WxFileDragSource.h"

class CFileSourceApp : public wxApp
{
public:
    bool OnInit() override
    {
        std::vector<std::string> paths;
        for (int i = 1; i < argc; ++i)
            paths.push_back(argv[i].utf8_string());
        auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-file-source", wxPoint(900, 40), wxSize(160, 160));
        auto* source = new CFileDragSource(frame, paths);
        source->SetBackgroundColour(*wxLIGHT_GREY);
        source->SetSize(0, 0, 160, 160);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(CFileSourceApp);
