#include "document/DocumentInstall.h"

#include "document/DocData.h"
#include "document/DocTextHost.h"
#include "foundation/FoundationHost.h"
#include "topics/TopicsHost.h"

void InstallDocument()
{
    static CDocumentTextHost documentText;
    FoundationHost().documentText.Install(&documentText);
    TopicsHost().notes.Install(&DocumentTopicNotes());
    RegisterDocumentModel();
}
