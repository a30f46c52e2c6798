#pragma once
// The record of a data file kept on an FTP or HTTP site: where it lives, the login and what the
// last transfer saw. It is stored in the file item's entry in its parent file; the transfers that
// use it are not part of this unit.

#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Time.h"

class CRemoteFile : public CObject
{
    KV_DECLARE_SERIAL(CRemoteFile)

public:
    enum TransferState : int32_t {
        RFS_IDLE = 0,
        RFS_CLOSING = 1,
        RFS_UPLOAD_WITHOUT_ASKING = 2,
        RFS_DELETED = 3,
        RFS_DOWNLOADING = 4,
    };

    CRemoteFile();
    CRemoteFile(const CRemoteFile& other) : CRemoteFile() { *this = other; }
    // Copies the address, login, sizes, remote time, port, passive mode and local path; not the
    // confirmed mark, the transfer state, the refresh time or the sync tag.
    CRemoteFile& operator=(const CRemoteFile& other);
    ~CRemoteFile() override;

    // The stored form: version 4, or 2 for files of a format below 89; reading takes the fields
    // the version read carries and leaves the others.
    void Serialize(CArchive& ar) override;

    bool IsHttp() const { return m_strURL.rfind("http://", 0) == 0; }
    bool IsFtp() const { return m_strURL.rfind("ftp://", 0) == 0; }

    std::string m_strURL;
    std::string m_strPassword; // kept only when m_nSavePassword is 1
    std::string m_strUserID;
    uint16_t m_nPort = 21;
    uint8_t m_bPassiveMode = 0;
    int32_t m_bAnonymousLogin = 1;
    int32_t m_nSavePassword = 0;
    uint8_t m_bConfirmed = 0;
    int32_t m_nDownloadSize = 0;
    CTime m_timeRemote;
    std::string m_strLocalPath;
    uint8_t m_bUploadFailed = 0;
    int32_t m_nTransferState = RFS_IDLE;
    uint8_t m_bInSync = 1;
    int32_t m_nUploadSize = 0;
    CTime m_timeLastRefresh;
    int32_t m_nSyncTag = 0;
};
