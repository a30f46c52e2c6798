/*
 * Installs the application's service and element answers as function-local statics, which stay
 * valid after the call returns.
 */
#include "app/AppInstall.h"

#include "app/AppHosts.h"
#include "elements/ElementsHost.h"
#include "foundation/FoundationHost.h"

void InstallApp()
{
    static CAppServicesHost appServices;
    FoundationHost().appServices.Install(&appServices);
    static CAppElementHost elementHost;
    ElementsHost().application.Install(&elementHost);
    InstallAppElementConcerns();
}
