// The main of the app window tests.
#include "support/WxTestMain.h"
