/*
 * Defines the abstract serial class data of the placeholder database kind.
 */
#include "database/DatabaseKinds.h"

KV_IMPLEMENT_SERIAL_ABSTRACT(CDatabaseODBC, CDatabaseData, 0)
