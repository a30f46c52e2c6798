// The program's entry: the application object installs every host and runs the start-up.

#include <wx/app.h>

#include "platform/ProcessHeap.h"
#include "program/ui/Kvw2.h"

wxIMPLEMENT_APP_NO_MAIN(CKvwApp);

int main(int argc, char** argv)
{
    ConfigureProcessHeap();
    CKvwApp::SetRawArguments(argc, argv);
    const int code = wxEntry(argc, argv);
    return CKvwApp::HandedOff() ? 0 : code;
}
