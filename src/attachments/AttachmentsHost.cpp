#include "attachments/AttachmentsHost.h"

namespace {
// Answered at start-up before any worker starts; read-only after.
CAttachmentsHost g_attachmentsHost;
} // namespace

CAttachmentsHost& AttachmentsHost() { return g_attachmentsHost; }
