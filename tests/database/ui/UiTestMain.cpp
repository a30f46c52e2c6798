// The main of the databases' window tests.
#include "support/WxTestMain.h"
