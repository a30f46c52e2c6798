// The main of the platform window tests.
#include "support/WxTestMain.h"
