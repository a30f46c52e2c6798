/*
 * Installs the attachment dialogs first, then the item view hosts.
 */
#include "views/ViewsInstall.h"

#include "views/ui/AttachmentDialogs.h"
#include "views/ui/ElemView.h"

void InstallViewsWindows()
{
    InstallAttachmentDialogs();
    InstallItemViewHosts();
}
