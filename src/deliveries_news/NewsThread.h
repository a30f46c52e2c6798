#pragma once
// The one news thread: takes requests from the news queue and carries them out over one NNTP
// connection, which it keeps while the next request is for the same account. It ends by itself
// when the queue is empty, an abort is seen, or a request failed with no connection left.
//
// The thread makes new articles outside every lock; the user-interface thread hangs them into
// their newsgroup in batches (every 100 ms or 1,000 articles), under NewsQueueLock, while the
// request still has its newsgroup. The thread never waits for the user-interface thread while it
// holds NewsQueueLock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/SavingThreads.h"
#include "deliveries_news/NewsLog.h"

struct CAppSettings;
class CNNTPConnection;
class CNewsRequest;
class CNewsArticleData;
class CElementData;

class CNewsThread : public ThGenericSaving
{
public:
    CNewsThread();
    ~CNewsThread() override;

    bool InitInstance() override;
    int ExitInstance() override;

    bool m_keepLog = false; // set by StartNewsThread before the thread runs
    // The settings as they stood when the thread was made (on the user-interface thread): the
    // thread reads these, never theAppSettings, which the options dialogs change meanwhile.
    std::shared_ptr<const CAppSettings> m_settings;

    // The articles made since the last batch went to the user-interface thread.
    static constexpr size_t kBatchArticles = 500;
    static constexpr std::chrono::milliseconds kBatchInterval{100};

protected:
    int Run() override;

private:
    bool RunRequest();
    bool Connect();
    bool CheckAbort();
    void Disconnect();
    void DeleteLeftRequests();

    bool GetHeaders();
    bool RequestOverview(uint32_t start, uint32_t last);
    bool TakeOverviewLine(const std::string& line, const std::string& accountName, const std::string& group,
                          uint32_t start, unsigned long& added);
    bool GetBodies();
    bool GetBody(CNewsRequest& request);
    bool DownloadNewsgroupList();
    bool DownloadNewsgroupDescriptions();
    // Sends a LIST command of the current list and hands each line of its 215 reply to `onLine`
    // until the end; false when aborted, refused, or when `onLine` refuses a line.
    bool ReadGroupListReply(const char* command, const char* progress,
                            const std::function<bool(const std::string&)>& onLine);
    bool Post();

    // Hands the articles made so far to the user-interface thread; false when the request lost
    // its newsgroup (the articles are then deleted).
    bool SendArticleBatch();
    // Waits until the user-interface thread has run what was handed to it before; false on abort.
    bool WaitForUiThread();
    // After a step stopped reading a multi-line answer early.
    void BringConnectionInStep();

    void ShowProgress(const std::string& text, uint32_t position = 0, uint32_t range = 0);
    void ShowMessage(const std::string& text, unsigned style);
    void NotifyNewNews();

    std::unique_ptr<CNNTPConnection> m_connection;
    bool m_aborted = false;
    NewsLogRef m_logFile;
    bool m_dialled = false;
    bool m_newsReceived = false;
    bool m_droppedInStep = false; // the connection was closed on purpose to bring it in step
    std::unique_ptr<CNewsRequest> m_current;

    std::vector<std::unique_ptr<CNewsArticleData>> m_batch;
    std::chrono::steady_clock::time_point m_batchStart;
    int32_t m_batchHighest = -1;

    std::chrono::steady_clock::time_point m_lastProgress;
    uint32_t m_progressRange = 0;
};

// With NewsQueueLock held: makes and starts the news thread when none runs (the news abort
// request cleared); true when it made one. The thread waits for the lock before it takes a request.
bool StartNewsThread();
// The one way to hand a request to the news thread; the request is deleted when it cannot be
// queued (the queue does not accept requests, or no thread could be made).
bool QueueNewsRequest(std::unique_ptr<CNewsRequest> request);
// False when a registered article holds the overview line's Message-ID (its fifth field).
bool IsNewOverviewLine(const std::string& line);
// Whether a news thread runs (under NewsQueueLock).
bool IsNewsThreadRunning();
// Waits up to timeoutMs for the news thread to end and then deletes it (close-down and tests);
// true when none runs.
bool WaitForNewsThread(uint32_t timeoutMs);
