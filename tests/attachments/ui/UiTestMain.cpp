// The attachment window tests share the foundation window tests' main.
#include "foundation/ui/UiTestMain.cpp"
