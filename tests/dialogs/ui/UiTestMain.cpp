// The main of the dialogs' window tests.
#include "support/WxTestMain.h"
