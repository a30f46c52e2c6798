// The main of the HTML window tests.
#include "support/WxTestMain.h"
