/*
 * Connects the elements' undo requests to the undo records and installs the topic presentation.
 */
#include "topics/TopicsInstall.h"

#include "elements/ElementsHost.h"
#include "topics/TopicMenu.h"
#include "topics/TopicsUndoHost.h"

void InstallTopics()
{
    static CTopicsUndoHost undoRecords;
    ElementsHost().undo.Install(&undoRecords);
    InstallTopicPresentation();
}
