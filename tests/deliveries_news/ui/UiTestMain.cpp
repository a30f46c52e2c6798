// The main of the Deliveries window tests.
#include "support/WxTestMain.h"
