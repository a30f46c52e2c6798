/*
 * Plugs the data files into the element model and the topics: two function-static hosts, which
 * live until the program ends, go into their slots, then the file kind is registered and salvage
 * switched on.
 */
#include "datafiles/DataFilesInstall.h"

#include "datafiles/DataFileHosts.h"
#include "datafiles/FileData.h"
#include "datafiles/Salvage.h"
#include "elements/ElementsHost.h"
#include "topics/TopicsHost.h"

void InstallDataFiles()
{
    static CDataFilesElementHost dataFileNotices;
    static CDataFilesTopicHost topicHost;
    ElementsHost().dataFiles.Install(&dataFileNotices);
    TopicsHost().dataFiles.Install(&topicHost);
    RegisterDataFileKinds();
    // Salvage makes its Comment note through the application's data-file host.
    SetSalvageEnabled(true);
}
