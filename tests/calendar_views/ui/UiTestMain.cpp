// The main of the calendar views' window tests.
#include "support/WxTestMain.h"
