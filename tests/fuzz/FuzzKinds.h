// Every kind of item the program registers, for the targets that read items of any kind (link
// kv_program).
#pragma once

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/DividerData.h"
#include "attachments/FileLinkData.h"
#include "attachments/GridHeader.h"
#include "attachments/RecycleBin.h"
#include "calendar/CalData.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "grid/Diagram.h"
#include "grid/EReport.h"
#include "html/HtmlData.h"

namespace fuzz {

// The kinds beside notes and data files that CFuzzProcess registers, once.
inline void RegisterEveryKind()
{
    static const bool done = [] {
        RegisterWebPages();
        RegisterAttachments();
        RegisterAttachmentItems();
        RegisterRecycleBins();
        RegisterDividers();
        RegisterGridHeaders();
        RegisterFileLinks();
        RegisterForms();
        RegisterDatabases();
        RegisterReports();
        RegisterGridCharts();
        RegisterCalendars();
        return true;
    }();
    (void)done;
}

} // namespace fuzz
