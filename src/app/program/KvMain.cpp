#include "app/ui/Kvw2.h"

wxIMPLEMENT_APP(CKvwApp);
