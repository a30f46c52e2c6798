// The main of the grid's window tests.
#include "support/WxTestMain.h"
