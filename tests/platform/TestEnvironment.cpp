// Fixes the system code page for every platform test process, whatever the machine's locale.
#include <cstdlib>

static const bool kCodePageFixed = (setenv("KORVANE_CODEPAGE", "1251", 1), true);
