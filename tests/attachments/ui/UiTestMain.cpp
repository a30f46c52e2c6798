// The main of the attachments window tests.
#include "support/WxTestMain.h"
