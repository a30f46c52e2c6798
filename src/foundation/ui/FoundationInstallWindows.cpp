/*
 * Connects the window-based services, namely progress dialogs, assert dialog, message host and
 * font listing, to the foundation host.
 */
#include "foundation/FoundationInstall.h"

#include "foundation/FoundationHost.h"
#include "foundation/ui/AssertDlg.h"
#include "foundation/ui/FontFamilies.h"
#include "foundation/ui/UPDialog.h"
#include "foundation/ui/WxMessageHost.h"

#include <wx/app.h>

namespace {

class CWxProgressDialogs final : public IProgressDialogHost
{
public:
    int RunProgressDialog(UPDialogFunc function, void* userData, const std::string& caption, bool cancellable) override
    {
        CUPDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, function, userData, caption, cancellable);
        return dialog.DoModal();
    }
};

} // namespace

void InstallFoundationWindows()
{
    // Static because the host is given their addresses, which must stay valid after this function
    // returns.
    static CFontconfigFonts fonts;
    static CWxProgressDialogs progressDialogs;
    // Progress dialogs take the application's top window as parent, or none without an
    // application.
    FoundationHost().progressDialog.Install(&progressDialogs);
    InstallAssertDialog();
    InstallWxMessageHost();
    FoundationHost().fonts.Install(&fonts);
}
