#include "attachments/AttachmentsHost.h"

namespace {
CAttachmentsHost g_attachmentsHost;
} // namespace

CAttachmentsHost& AttachmentsHost() { return g_attachmentsHost; }
