// The main of the search window tests.
#include "support/WxTestMain.h"
