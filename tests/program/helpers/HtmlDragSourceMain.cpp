// Another program for the program tests: a window titled "kv-html-drag-source" that drags the
// HTML file named on its command line as text/html, with its plain text beside it, as browsers
// do; it ends after the drag.
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>

class CHtmlDragSourceApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc < 2)
            return false;
        std::ifstream file(argv[1].utf8_string(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        m_html = bytes.str();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "kv-html-drag-source", wxPoint(900, 600), wxSize(160, 120));
        auto* area = new wxWindow(frame, wxID_ANY);
        area->SetSize(frame->GetClientSize());
        area->Bind(wxEVT_LEFT_DOWN, [this, area](wxMouseEvent&) {
            auto* data = new wxDataObjectComposite;
            auto* html = new wxCustomDataObject(wxDataFormat("text/html"));
            html->SetData(m_html.size(), m_html.data());
            data->Add(html, true);
            data->Add(new wxTextDataObject("plain words"));
            wxDropSource drag(*data, area);
            drag.DoDragDrop(wxDrag_CopyOnly);
            delete data;
        });
        area->Bind(wxEVT_LEFT_UP, [frame](wxMouseEvent&) { frame->Close(); });
        frame->Show();
        return true;
    }

private:
    std::string m_html;
};

wxIMPLEMENT_APP(CHtmlDragSourceApp);
