#pragma once
// A remote-transfer host for tests: logins, the save question and modal transfers answered as a
// test chooses, with the worker's questions run on the test's loop.

#include <atomic>
#include <memory>
#include <string>

#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "foundation/Messages.h"
#include "platform/UiBridge.h"

// The login prompt and the save question as a test answers them.
class CTestRemoteHost : public IRemoteTransferHost
{
public:
    bool AskLogin(std::string& user, std::string& password, int32_t& remember) override
    {
        ++logins;
        if (!giveLogin) return false;
        user = "kvuser";
        password = "kvpass";
        remember = rememberAnswer;
        return true;
    }
    void OnTransferFinished(CRemoteFileRequest* request, bool cancelled) override
    {
        FinishRemoteTransfer(request, cancelled);
    }
    // As the progress dialog's modal loop: the worker's questions are answered meanwhile.
    bool RunModalTransfer(CRemoteFileRequest& request) override
    {
        auto done = std::make_shared<std::atomic<int>>(0);
        if (!StartTransferWorker(request, [done](bool ok) { *done = ok ? 1 : 2; })) return false;
        loop->RunUntil([&] { return *done != 0; }, 60000);
        return *done == 1;
    }

    CTestUiLoop* loop = nullptr;
    int logins = 0;
    bool giveLogin = true;
    int32_t rememberAnswer = 0;
};
