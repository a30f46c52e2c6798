#include "datafiles/RemoteFile.h"

#include "datafiles/RemoteTransferSite.h"
#include "foundation/Threads.h"

KV_IMPLEMENT_SERIAL(CRemoteFile, CObject, 0)

namespace {

// Record version 4 adds the passive mode (3 the sync tag, 2 the port, 1 size and remote time).
int RecordVersionFor(int formatVersion) { return formatVersion < 89 ? 2 : 4; }

} // namespace

CRemoteFile::CRemoteFile() : m_timeRemote(1970, 1, 2, 0, 0, 0) {}

CRemoteFile::~CRemoteFile() { WipeSecret(m_strPassword); }

CRemoteFile& CRemoteFile::operator=(const CRemoteFile& other)
{
    if (this == &other)
        return *this;
    m_strURL = other.m_strURL;
    WipeSecret(m_strPassword);
    m_strPassword = other.m_strPassword;
    m_strUserID = other.m_strUserID;
    m_bAnonymousLogin = other.m_bAnonymousLogin;
    m_nSavePassword = other.m_nSavePassword;
    m_nDownloadSize = other.m_nDownloadSize;
    m_timeRemote = other.m_timeRemote;
    m_nPort = other.m_nPort;
    m_bPassiveMode = other.m_bPassiveMode;
    m_strLocalPath = other.m_strLocalPath;
    return *this;
}

void CRemoteFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int32_t version = RecordVersionFor(GetWriteVersion());
        ar << version << m_strURL << m_bAnonymousLogin << m_nSavePassword << m_strPassword << m_strUserID;
        ar << m_nDownloadSize << int32_t(m_timeRemote.GetTime()) << m_nPort;
        if (version >= 3)
            ar << m_nSyncTag;
        if (version >= 4)
            ar << m_bPassiveMode;
        return;
    }
    int32_t version = 0;
    ar >> version >> m_strURL >> m_bAnonymousLogin >> m_nSavePassword;
    WipeSecret(m_strPassword);
    ar >> m_strPassword >> m_strUserID;
    if (version >= 1) {
        int32_t remote = 0;
        ar >> m_nDownloadSize >> remote;
        m_timeRemote = CTime(DWORD(remote));
    }
    if (version >= 2)
        ar >> m_nPort;
    if (version >= 3)
        ar >> m_nSyncTag;
    if (version >= 4)
        ar >> m_bPassiveMode;
}
