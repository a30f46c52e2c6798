#pragma once
// The transfers of remote files as protocols: FTP and HTTP fill the same download operations, and
// one loop (CRemoteFileRequest::Download) runs them into the local copy; FTP fills the upload's.

#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/RemoteTransferSite.h"
#include "foundation/NetProtocol.h"

// Where a retrieve step puts the file. Open opens the local copy and answers the offset it holds
// already (-1 when it cannot be opened); Begin gives the offset the transfer starts from, the size
// the copy must reach (-1 unknown) and the size shown as the total; Take appends a block and
// answers false to stop.
class IRemoteFetchSink
{
public:
    virtual int64_t Open() = 0;
    virtual void Begin(int64_t from, int64_t expectedEnd, int64_t total) = 0;
    virtual bool Take(const char* data, size_t size) = 0;

protected:
    ~IRemoteFetchSink() = default;
};

// A prepare step's success code that says the local copy is current: nothing to transfer.
constexpr int kRemoteCopyCurrent = 1;

// connect and disconnect as every protocol; login MAY (the library logs in while it connects).
// A failure whose text is empty has been reported already or was a cancel.
struct CRemoteFetchOps : CProtocolOps<CRemoteLogin>
{
    // What comes before the transfer: the file's size and time, the lock of a shared file.
    CMay<CProtocolReply(const std::string& path)> prepare{this, "prepare"};
    CMust<CProtocolReply(const std::string& path, IRemoteFetchSink& sink)> retrieve{this, "retrieve"};
};

// The upload of one local file: prepare enters (or makes) the site's folder, asks the questions and
// answers the name to write; store sends the file and puts it in place.
struct CRemoteStoreOps : CProtocolOps<CRemoteLogin>
{
    CMust<CProtocolReply(const std::string& path, std::string& fileName)> prepare{this, "prepare"};
    CMust<CProtocolReply(const std::string& fileName)> store{this, "store"};
};
