#include "forms/FormKinds.h"

// Serialisable but not creatable by class name until their own subsystems replace them.
KV_IMPLEMENT_SERIAL_ABSTRACT(CEMailData, CFormData, 0)
KV_IMPLEMENT_SERIAL_ABSTRACT(CNewsArticleData, CEMailData, 0)
