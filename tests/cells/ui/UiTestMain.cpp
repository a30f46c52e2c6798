// The main of the cell values' window tests.
#include "support/WxTestMain.h"
