#include "topics/ElementKinds.h"

// The placeholder kinds are serialisable but not creatable by class name: an object record of
// one of them is refused like an unknown class until its own subsystem replaces it here.
KV_IMPLEMENT_SERIAL_ABSTRACT(CWorkgroupSyncBase, CCollectionData, 0)
KV_IMPLEMENT_SERIAL_ABSTRACT(CPalmPilotFileData, CCollectionData, 0)
