// The main of the selector window tests.
#include "support/WxTestMain.h"
