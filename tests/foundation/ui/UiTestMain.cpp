// The main of the foundation window tests.
#include "support/WxTestMain.h"
