#include "app/ui/Kvw2.h"

#include "app/ui/MainFRM.h"

bool CKvwApp::OnInit()
{
    SetAppName("korvane");
    SetAppDisplayName("Korvane");
    m_mainFrame = new CMainFrame;
    m_mainFrame->Show();
    SetTopWindow(m_mainFrame);
    return true;
}

int CKvwApp::OnExit()
{
    m_mainFrame = nullptr;
    return wxApp::OnExit();
}
