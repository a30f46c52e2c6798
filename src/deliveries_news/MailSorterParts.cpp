#include "deliveries_news/MailSorterParts.h"

#include "foundation/Threads.h"
#include "platform/Archive.h"

namespace {
constexpr int kVersionMixins = 'X';
}

void CAutoConfirmDelivery::SerializeAutoConfirm(CArchive& ar, int version)
{
    if (version < kVersionMixins)
        return;
    if (ar.IsStoring())
        WriteInt32(ar, m_nAutoConfirm);
    else
        m_nAutoConfirm = ReadInt32(ar);
}

void CSoundConfirmation::SerializeSound(CArchive& ar, int version)
{
    if (version < kVersionMixins)
        return;
    if (ar.IsStoring())
        ar << m_strSoundFile;
    else
        ar >> m_strSoundFile;
}

CDeliveriesNewsHost& DeliveriesNewsHost()
{
    static CDeliveriesNewsHost host;
    return host;
}

int DefaultNewMessageAction() { return DeliveriesNewsHost().options.Get().ShowNewMailIcon() ? 0 : 2; }

int32_t ReadInt32(CArchive& ar)
{
    int32_t value = 0;
    ar >> value;
    return value;
}

void WriteInt32(CArchive& ar, int32_t value) { ar << value; }

int RecordReadVersion()
{
    const int version = GetReadVersion();
    return version <= 0 ? KvbCurrentVersion : version;
}
