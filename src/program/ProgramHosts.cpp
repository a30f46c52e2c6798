#include "program/ProgramHosts.h"

#include "app/AppHosts.h"
#include "app/AppSettings.h"
#include "app/Closing.h"
#include "crypto/Des.h"
#include "crypto/NoteArmour.h"
#include "crypto/PrivacySettings.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/Salvage.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "document/DocViewIface.h"
#include "elements/ElementsHost.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "platform/DataSource.h"
#include "platform/UiBridge.h"
#include "selector/SelectorHost.h"
#include "topics/TopicHost.h"
#include "topics/TopicMenu.h"
#include "topics/TopicsUndoHost.h"
#include "views/ViewsHost.h"

void InstallProgramModelHosts()
{
    static CAppDataFileHost dataFileHost;
    static CAppElementHost elementHost;
    static CDataFilesElementHost dataFileNotices;
    static CTopicsUndoHost undoRecords;
    static CDataFilesTopicHost topicHost;
    static CDocumentTextHost documentText;
    static CAppServicesHost appServices;

    // Until the windows exist, the defaults of the Selector, the views and the attachments. The
    // window hosts come after this (InstallProgramHosts), and the main window installs its status
    // bar, closing and application services when it is made.
    SetMessageHost(nullptr);
    SetAssertHost(nullptr);
    SetAppServicesHost(&appServices);
    SetMainStatusBar(nullptr);
    ElementsHost().selector.Install(nullptr);
    ElementsHost().views.Install(nullptr);
    ElementsHost().contextMenu.Install(nullptr); // the application's windows install theirs
    ElementsHost().desktop.Install(nullptr);
    ElementsHost().sources.Install(nullptr);
    // The dialogs of the views and the Selector come with the windows, and the Selector's
    // editor and size with the Selector.
    ViewsHost().keywordColoring.Install(nullptr);
    ViewsHost().captionSpelling.Install(nullptr);
    ViewsHost().symbols.Install(nullptr);
    ViewsHost().quickText.Install(nullptr);
    ViewsHost().selectorFit.Install(nullptr);
    SelectorHost().contextDialog.Install(nullptr);
    SelectorHost().fontChooser.Install(nullptr);
    SetDocEditHost(nullptr);
    SetDocViewLink(nullptr);
    SetDocAttachmentHost(nullptr); // the note model installs its own
    SetAttachmentDialogs(nullptr);
    SetClosingHost(nullptr);  // the main window installs its own while it exists
    // The process's own clipboard until the application object installs the desktop's.
    SetClipboardHost(nullptr);

    RegisterDesBodyCipher();
    RegisterNoteCipher();
    SetPrivacySettingsExchange(&ExchangePrivacySettings);

    ElementsHost().application.Install(&elementHost);
    SetDocumentTextHost(&documentText);
    SetDataFileHost(&dataFileHost);
    ElementsHost().undo.Install(&undoRecords);
    ElementsHost().dataFiles.Install(&dataFileNotices);
    SetTopicHost(&topicHost);
    InstallTopicPresentation();

    RegisterDocumentModel();
    RegisterDataFileKinds();
    // Salvage makes its Comment note through the data-file host installed above.
    SetSalvageEnabled(true);
}
