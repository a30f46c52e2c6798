#include "topics/ElementKinds.h"

// The placeholder kind is serialisable but not creatable by class name: an object record of
// it is refused like an unknown class until its own subsystem replaces it here.
KV_IMPLEMENT_SERIAL_ABSTRACT(CPalmPilotFileData, CCollectionData, 0)
