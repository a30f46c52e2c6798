#pragma once
// The folders' install entries in building order: the program's one table. Every model entry
// runs before every window entry, so that a window answer replaces the model answer of the same
// concern. A folder's tests run the entries of the folders below it through the same table
// (InstallModelsBelow, InstallWindowsBelow) without linking the folders above.

#include "app/AppInstall.h"
#include "attachments/AttachmentsInstall.h"
#include "calendar/CalendarInstall.h"
#include "calendar_views/CalendarViewsInstall.h"
#include "cells/CellsInstall.h"
#include "commands/CommandsInstall.h"
#include "crypto/CryptoInstall.h"
#include "database/DatabaseInstall.h"
#include "datafiles/DataFilesInstall.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "dialogs/DialogsInstall.h"
#include "document/DocumentInstall.h"
#include "email/EMailInstall.h"
#include "forms/FormsInstall.h"
#include "foundation/FoundationInstall.h"
#include "grid/GridInstall.h"
#include "html/HtmlInstall.h"
#include "images/ImagesInstall.h"
#include "import_export/ImportExportInstall.h"
#include "mail_protocols/MailProtocolsInstall.h"
#include "platform/PlatformInstall.h"
#include "printing/PrintingInstall.h"
#include "search/SearchInstall.h"
#include "sync/SyncInstall.h"
#include "selector/SelectorInstall.h"
#include "topics/TopicsInstall.h"
#include "views/ViewsInstall.h"

// The folders in building order (the subsystem numbers).
enum class EKvFolder {
    platform, foundation, elements, topics, datafiles, document, views, app, selector, commands, search,
    crypto, cells, forms, database, grid, calendar, calendar_views, mail_protocols, email, deliveries_news, attachments, images, html,
    printing, sync, import_export, dialogs, program
};

// X(folder, entry): the model entries, then the window entries, each in building order.
#define KV_MODEL_INSTALL_ENTRIES(X)                                                                    \
    X(topics, InstallTopics) X(datafiles, InstallDataFiles) X(document, InstallDocument) X(app, InstallApp) \
    X(search, InstallSearch) X(crypto, InstallCrypto) X(cells, InstallCells) X(forms, InstallForms)     \
    X(database, InstallDatabase) X(grid, InstallGrid) X(calendar, InstallCalendar)                      \
    X(calendar_views, InstallCalendarViews) X(mail_protocols, InstallMailProtocols) X(email, InstallEMail)  \
    X(deliveries_news, InstallDeliveriesNews) X(attachments, InstallAttachments) X(images, InstallImages) X(html, InstallHtml)   \
    X(printing, InstallPrinting) X(sync, InstallSync) X(import_export, InstallImportExport)

#define KV_WINDOW_INSTALL_ENTRIES(X)                                                                   \
    X(platform, InstallPlatformWindows) X(foundation, InstallFoundationWindows)                         \
    X(datafiles, InstallDataFilesWindows) X(views, InstallViewsWindows) X(app, InstallAppWindows)       \
    X(selector, InstallSelectorWindows) X(commands, InstallCommandsWindows)                             \
    X(search, InstallSearchWindows) X(crypto, InstallCryptoWindows) X(forms, InstallFormsWindows)       \
    X(database, InstallDatabaseWindows) X(grid, InstallGridWindows) X(calendar, InstallCalendarWindows) \
    X(calendar_views, InstallCalendarViewsWindows) X(mail_protocols, InstallMailProtocolsWindows)       \
    X(email, InstallEMailWindows) X(deliveries_news, InstallDeliveriesNewsWindows)                      \
    X(attachments, InstallAttachmentsWindows) X(images, InstallImagesWindows)                          \
    X(html, InstallHtmlWindows) X(printing, InstallPrintingWindows) X(dialogs, InstallDialogsWindows)

// The model entries of the folders before `folder`; only those are named, so a test links
// only the folders below its own.
template <EKvFolder folder>
void InstallModelsBelow()
{
#define KV_RUN_ENTRY(name, entry)                                                                      \
    if constexpr (EKvFolder::name < folder)                                                            \
        entry();
    KV_MODEL_INSTALL_ENTRIES(KV_RUN_ENTRY)
#undef KV_RUN_ENTRY
}

// The window entries of the folders before `folder`, after their model entries.
template <EKvFolder folder>
void InstallWindowsBelow()
{
    InstallModelsBelow<folder>();
#define KV_RUN_ENTRY(name, entry)                                                                      \
    if constexpr (EKvFolder::name < folder)                                                            \
        entry();
    KV_WINDOW_INSTALL_ENTRIES(KV_RUN_ENTRY)
#undef KV_RUN_ENTRY
}
