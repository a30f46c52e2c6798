#include "foundation/FoundationInstall.h"

#include "foundation/FoundationHost.h"
#include "foundation/ui/AssertDlg.h"
#include "foundation/ui/FontFamilies.h"
#include "foundation/ui/WxMessageHost.h"

void InstallFoundationWindows()
{
    static CFontconfigFonts fonts;
    InstallAssertDialog();
    InstallWxMessageHost();
    FoundationHost().fonts.Install(&fonts);
}
