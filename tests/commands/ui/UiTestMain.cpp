// The main of the commands' window tests.
#include "support/WxTestMain.h"
