// The main of the mail window tests.
#include "support/WxTestMain.h"
