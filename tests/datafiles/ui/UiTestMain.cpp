// The main of the data-file window tests.
#include "support/WxTestMain.h"
