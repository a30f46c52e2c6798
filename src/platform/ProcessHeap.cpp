#include "platform/ProcessHeap.h"

#include <malloc.h>

void ConfigureProcessHeap()
{
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}
