// The main of the forms window tests.
#include "support/WxTestMain.h"
