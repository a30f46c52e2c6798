// The answers this folder's tests need of other folders, for every test of the binary.
#include "support/FieldHostAnswers.h"
