// The main of the sync folder's window tests.
#include "support/WxTestMain.h"
