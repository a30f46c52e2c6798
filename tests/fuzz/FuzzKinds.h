// Every kind of item the program registers, for the targets that read items of any kind (link
// kv_program).
#pragma once

#include "attachments/AttachmentsInstall.h"
#include "calendar/CalendarInstall.h"
#include "database/DatabaseInstall.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "email/EMailInstall.h"
#include "forms/FormsInstall.h"
#include "grid/GridInstall.h"
#include "html/HtmlInstall.h"
#include "images/ImagesInstall.h"
#include "sync/SyncInstall.h"

namespace fuzz {

// The kinds beside notes and data files that CFuzzProcess registers, with the answers their
// readers need, through the folders' own entries, once.
inline void RegisterEveryKind()
{
    static const bool done = [] {
        InstallForms();
        InstallDatabase();
        InstallGrid();
        InstallCalendar();
        InstallEMail();
        InstallDeliveriesNews();
        InstallAttachments();
        InstallHtml();
        InstallImages();
        InstallSync();
        return true;
    }();
    (void)done;
}

} // namespace fuzz
