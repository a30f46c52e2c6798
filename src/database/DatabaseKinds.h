#pragma once
// Placeholder of the kind built on the database whose own subsystem is not built yet: it answers
// its type code, type name and kind cast and otherwise behaves as a database. The factory makes
// none and its object records are refused.

#include <string>

#include "database/DatabaseData.h"
#include "topics/ElementKinds.h"

#define KV_PLACEHOLDER_CAST_CDatabaseODBC

KV_PLACEHOLDER_KIND(CDatabaseODBC, CDatabaseData, ET_DATA_SOURCE, "Data Source Access Object", EG_FORM)
