// The main of the printing window tests.
#include "support/WxTestMain.h"
