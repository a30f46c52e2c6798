// The main of the import dialogs' window tests.
#include "support/WxTestMain.h"
