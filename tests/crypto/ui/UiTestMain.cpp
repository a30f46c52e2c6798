// The main of the encryption window tests.
#include "support/WxTestMain.h"
