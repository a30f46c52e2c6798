#include "topics/ElementKinds.h"

// Every placeholder kind has been replaced by its own subsystem; new ones are implemented here
// with KV_IMPLEMENT_SERIAL_ABSTRACT, so that an object record of one is refused.
