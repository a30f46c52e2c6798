// The main of the images window tests.
#include "support/WxTestMain.h"
