#include "email/EMailKinds.h"

// Serialisable but not creatable by class name until its own subsystem replaces it.
KV_IMPLEMENT_SERIAL_ABSTRACT(CNewsArticleData, CEMailData, 0)
