// The real main window with the Options dialog open at one page, for the benchmarks of the pages
// that change the main window as they are clicked. Runs under a display; pinned to one core.
#pragma once

#include <cstdio>
#include <functional>

#include "PinToOneCore.h"
#include "WxBenchMain.h"
#include "app/OptionsPages.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "platform/ui/WxUiPoster.h"
#include "support/ScratchDataFolder.h"

class COptionsPageBench
{
public:
    CMainFrame* frame = nullptr;
    CGlobalOptionsDialog* dialog = nullptr;

    // A main window on a scratch folder at skill level 3, and the dialog shown at the page.
    COptionsPage* Open(const char* scratchName, int page)
    {
        if (!m_scratch.Create(scratchName))
            return nullptr;
        CScratchDataFolder::WriteFile(m_scratch.Path() + "KV.INI", "[Misc]\r\nCurrentComplexityLevel=3\r\n");
        InstallWxUiPoster();
        frame = new CMainFrame;
        frame->SetSize(wxSize(1000, 600));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        for (int i = 0; i < 50; ++i)
            wxTheApp->Yield(true);
        RegisterApplicationOptionsPages();
        dialog = new CGlobalOptionsDialog(frame, page);
        dialog->Show();
        wxTheApp->Yield(true);
        return dialog->GetPage(page);
    }

    // Runs the registered benchmarks once setUp (which calls Open) has answered true.
    int Main(int argc, char** argv, const std::function<bool()>& setUp, const char* pageName)
    {
        PinToOneCore(-1);
        bool ready = false;
        const int result = bench_wx::Run(
            argc, argv, [&] { ready = setUp(); },
            [this] {
                if (dialog)
                    dialog->Destroy();
                if (frame)
                    frame->Destroy();
                wxTheApp->Yield(true);
                m_scratch.Remove();
            });
        if (!ready)
            std::fprintf(stderr, "the %s page could not be set up\n", pageName);
        return ready ? result : 1;
    }

private:
    CScratchDataFolder m_scratch;
};
