// The main of the e-mail window tests.
#include "support/WxTestMain.h"
