#include "app/AppHosts.h"

#include "datafiles/DataFileHost.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/Salvage.h"
#include "document/DocData.h"
#include "document/DocViewIface.h"
#include "elements/ElemHost.h"
#include "foundation/Messages.h"
#include "topics/TopicHost.h"
#include "topics/TopicsUndoHost.h"

namespace {

// The data-file questions the application answers: the journal batches typing into the note in
// edit mode.
class CAppDataFileHost : public IDataFileHost
{
public:
    CElementData* GetTypingItem() override { return GetDocumentInEditMode(); }
};

} // namespace

void InstallProgramHosts()
{
    static CAppDataFileHost dataFileHost;
    static CDataFilesElementHost dataFileNotices;
    static CTopicsUndoHost undoRecords;
    static CDataFilesTopicHost topicHost;

    // Until the message box, the dialogs, the Selector and the views exist, their defaults.
    SetMessageHost(nullptr);
    SetElementHost(nullptr);
    SetElementSelectorHost(nullptr);
    SetElementViewHost(nullptr);
    SetDocEditHost(nullptr);
    SetDocViewLink(nullptr);

    SetDataFileHost(&dataFileHost);
    SetElementUndoHost(&undoRecords);
    SetElementDataFileHost(&dataFileNotices);
    SetTopicHost(&topicHost);

    RegisterDocumentModel();
    RegisterDataFileKinds();
    // Salvage makes its Comment note through the data-file host installed above.
    SetSalvageEnabled(true);
}
