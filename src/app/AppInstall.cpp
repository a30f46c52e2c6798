#include "app/AppInstall.h"

#include "app/AppHosts.h"
#include "foundation/FoundationHost.h"

void InstallApp()
{
    static CAppServicesHost appServices;
    FoundationHost().appServices.Install(&appServices);
}
