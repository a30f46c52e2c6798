#include "app/AppHosts.h"

#include "app/CloneRegistry.h"
#include "app/Closing.h"
#include "datafiles/DataFileHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/Salvage.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "document/DocViewIface.h"
#include "elements/ElemHost.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/StatusBarHooks.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"
#include "platform/UiBridge.h"
#include "topics/TopicHost.h"
#include "topics/TopicsUndoHost.h"

namespace {

// The data-file questions the application answers: the journal batches typing into the note in
// edit mode.
class CAppDataFileHost : public IDataFileHost
{
public:
    CElementData* GetTypingItem() override { return GetDocumentInEditMode(); }
    // The clone-version question belongs to the user-interface thread.
    void OnDataFileLoaded(CFileData*) override
    {
        if (IsUiThread()) ResolveCloneConflicts();
    }
};

// What the application answers the element model.
class CAppElementHost : public IElementHost
{
public:
    void MirrorClonesOf(CElementData* item) override { PropagateCloneChange(item); }
};

} // namespace

void InstallProgramHosts()
{
    static CAppDataFileHost dataFileHost;
    static CAppElementHost elementHost;
    static CDataFilesElementHost dataFileNotices;
    static CTopicsUndoHost undoRecords;
    static CDataFilesTopicHost topicHost;
    static CDocumentTextHost documentText;

    // Until the dialogs, the Selector, the views and the attachments exist, their defaults. The
    // window code installs its hosts after this: the message box, the assertion dialog, and the
    // main window its status bar and application services when it is made.
    SetMessageHost(nullptr);
    SetAssertHost(nullptr);
    SetAppServicesHost(nullptr);
    SetMainStatusBar(nullptr);
    SetElementSelectorHost(nullptr);
    SetElementViewHost(nullptr);
    SetDocEditHost(nullptr);
    SetDocViewLink(nullptr);
    SetDocAttachmentHost(nullptr);
    SetClosingHost(nullptr);  // the main window installs its own while it exists
    // The process's own clipboard until the application object installs the desktop's.
    SetClipboardHost(nullptr);

    SetElementHost(&elementHost);
    SetDocumentTextHost(&documentText);
    SetDataFileHost(&dataFileHost);
    SetElementUndoHost(&undoRecords);
    SetElementDataFileHost(&dataFileNotices);
    SetTopicHost(&topicHost);

    RegisterDocumentModel();
    RegisterDataFileKinds();
    // Salvage makes its Comment note through the data-file host installed above.
    SetSalvageEnabled(true);
}
