// The program's entry: registers the parts that lie above the application in the folder order,
// then runs the application.

#include <wx/app.h>

#include "app/ui/Kvw2.h"
#include "crypto/Des.h"

wxIMPLEMENT_APP_NO_MAIN(CKvwApp);

int main(int argc, char** argv)
{
    RegisterDesBodyCipher();
    return wxEntry(argc, argv);
}
