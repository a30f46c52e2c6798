// The e-mail's window under a display: nine field windows collected and laid out, after each of
// them was put somewhere else. Run it on one core (the benchmark pins itself to the first core
// it may use).

#include <wx/frame.h>

#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "elements/ElementModel.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "email/HeaderVisibility.h"
#include "email/ui/EMailView.h"
#include "forms/FieldData.h"
#include "forms/FormsInstall.h"
#include "forms/ui/CellFieldViews.h"
#include "foundation/Threads.h"
#include "document/DocData.h"
#include "topics/CollData.h"

namespace {

CGlobalData g_context;
wxFrame* g_frame = nullptr;
CCollectionData* g_root = nullptr;
// This stays null when the mail's view is not a CEMailView, and the benchmark then reports an
// error instead of measuring.
CEMailView* g_view = nullptr;

void SetUp()
{
    PinToOneCore(-1);
    SetThreadContext(&g_context);
    RegisterDocumentModel();
    g_root = new CCollectionData;
    g_root->SetCaption("Root");
    CElementModel::SetRootFile(g_root);
    RegisterForms();
    InstallEMail();
    InstallItemViewHosts();
    InstallFormsWindows();
    InstallEMailWindows();
    g_frame = new wxFrame(nullptr, wxID_ANY, "e-mail view bench", wxPoint(0, 0), wxSize(1040, 800));
    auto* workspace = new wxWindow(g_frame, wxID_ANY);
    g_frame->Show();
    CElementView::SetWorkspaceWindow(workspace);
    g_root->CreateView();

    // An outgoing e-mail's eight fields and a "Sent" line: nine windows.
    NewEMailHeaders().ShowAll();
    auto* mail = new CEMailData;
    g_root->AppendChild(mail);
    mail->CreateStandardFields(false);
    SetFieldTextByCaption(mail, "Subject", "Quarterly figures");
    SetFieldTextByCaption(mail, "Message", "The figures are attached.");
    // The ninth window comes from a copy of the message field. It gets its new caption before it
    // is appended, so the mail does not hold two fields called "Message".
    CElementData* sent = GetMessageField(mail)->Clone();
    sent->SetCaption("Sent");
    mail->AppendChild(sent);
    mail->MakeCurrent(false, false, 0);
    g_view = dynamic_cast<CEMailView*>(mail->CreateView());
    // Each round updates the view and lets wx handle the events this caused, so that the field
    // windows are open before anything is measured.
    for (int i = 0; i < 20 && g_view; ++i) {
        g_view->OnUpdateView(0);
        wxYield();
    }
}

void TearDown()
{
    // The view is closed while the elements still exist, and the root is taken out of the model
    // before it is deleted.
    g_root->CloseView(3);
    CElementModel::SetRootFile(nullptr);
    delete g_root;
    g_frame->Destroy();
    wxYield();
}

void LayOutNineFields(benchmark::State& state)
{
    if (!g_view) {
        state.SkipWithError("the e-mail has no e-mail view");
        return;
    }
    int placed = 0;
    // Null entries are not counted, so nine means nine windows that really exist.
    for (CElementView* window : g_view->GetFieldWindows())
        placed += window != nullptr;
    if (placed != 9) {
        state.SkipWithError("the e-mail's nine windows did not open");
        return;
    }
    int shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The shift runs 7, 14 and so on to 49, then 6, 13. Two successive values differ, so a
        // window is moved on each pass and no layout finds it where the last pass put it.
        shift = (shift + 7) % 50;
        for (CElementView* window : g_view->GetFieldWindows())
            window->SetSize(shift, shift, 100 + shift, 20);
        // The events of this displacement are handled while the clock is stopped. Otherwise they
        // would be counted as part of the layout.
        wxYield();
        state.ResumeTiming();
        // The view has to drop its collected windows first, so that the measured call includes
        // collecting them again.
        g_view->ForgetFieldWindows();
        g_view->ArrangeHeaderFields();
    }
    state.counters["fields"] = placed;
}
BENCHMARK(LayOutNineFields)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench_wx::Run(argc, argv, SetUp, TearDown); }
