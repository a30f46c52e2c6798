// Another program that shows an exported page in a web view (WebKit) and keeps writing, into a
// status file, where the selector page's expand icon and the row of item 1 are on the screen and
// which page the view frame shows. Arguments: the page, the status file.
#include <dlfcn.h>
#include <glib-object.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <fstream>

namespace {

constexpr const char* kProbe = R"JS((function() {
  var out = [];
  var s = document.getElementById('FrameSelector').contentWindow.document;
  function at(e) {
    if (!e || !e.offsetParent) return '-';
    var r = e.getBoundingClientRect();
    return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2);
  }
  out.push('expand ' + at(s.getElementById('img0')));
  var row = s.getElementById('1'), cell = null;
  if (row) { var cells = row.getElementsByTagName('td');
    for (var i = 0; i < cells.length; ++i) if (cells[i].textContent.trim().length) cell = cells[i]; }
  out.push('row1 ' + at(cell));
  var view = document.getElementById('FrameView'), shown;
  try { shown = view.contentWindow.location.href; } catch (e) { shown = 'unreadable ' + view.src; }
  out.push('view ' + shown);
  return out.join('\n');
})())JS";

class CProbeFrame : public wxFrame
{
public:
    CProbeFrame(const wxString& page, const wxString& status)
        : wxFrame(nullptr, wxID_ANY, "Export probe", wxPoint(0, 0), wxSize(900, 600)), m_status(status), m_timer(this)
    {
        m_view = wxWebView::New(this, wxID_ANY);
        // The exported pages reach each other's frames as one site does.
        // WebKit is loaded with the web view; its settings are reached by name.
        using GetSettings = GObject* (*)(void*);
        auto getSettings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "webkit_web_view_get_settings"));
        if (void* backend = m_view->GetNativeBackend(); backend && getSettings)
            if (GObject* settings = getSettings(backend))
                g_object_set(settings, "allow-file-access-from-file-urls", TRUE, "allow-universal-access-from-file-urls",
                             TRUE, nullptr);
        m_view->LoadURL("file://" + page);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Probe(); });
        m_timer.Start(300);
    }

private:
    void Probe()
    {
        wxString result;
        wxLogNull quiet; // a page still loading answers with an error
        if (!m_view->RunScript(kProbe, &result))
            return;
        std::ofstream(m_status.utf8_string() + ".new") << result.utf8_string() << "\n";
        std::rename((m_status.utf8_string() + ".new").c_str(), m_status.utf8_string().c_str());
    }

    wxString m_status;
    wxWebView* m_view = nullptr;
    wxTimer m_timer;
};

class CProbeApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc < 3)
            return false;
        auto* frame = new CProbeFrame(argv[1], argv[2]);
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(CProbeApp);
