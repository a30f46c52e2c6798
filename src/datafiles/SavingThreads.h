#pragma once
// The worker threads that read or write data files or mail, and the save lock they share.
// Lock order: the save lock, then the file list's lock, then an item's element lock.

#include <atomic>
#include <cstdint>

#include "foundation/Threads.h"

class CElementData;

// One lock for whole-file work (background saving, backups, mail receiving, synchronisation).
CKVMutex& GetSaveLock();

// Base of the workers that read or write data files or mail.
class ThGenericSaving : public ThKvw
{
public:
    ThGenericSaving(); // on the user-interface thread: takes the automatic-save marker
    bool InitInstance() override;
    int ExitInstance() override;

    bool GetSaveMode() const { return m_saveMode; }
    void SetPriority(int niceValue);

private:
    bool m_saveMode;
    std::atomic<int> m_tid{0};
};

// The calling worker of this family; null on the user-interface thread.
ThGenericSaving* GetCurrentDataThread();
bool IsSavingThreadRunning();
void TraceActiveSavingThreads();
// When element is locked: raises every saving thread's priority and answers true.
bool RaiseSavingPriority(CElementData* element);
// Set while an automatic save runs on a saving thread.
bool IsBackgroundAutoSaveRunning();

class ThSaveFile : public ThGenericSaving
{
public:
    ThSaveFile(CElementData* scope, bool wholeScope);
    int32_t GetResultCode() const { return m_resultCode.load(); }

protected:
    int Run() override;

private:
    std::atomic<int32_t> m_resultCode{0};
    CElementData* m_scope;
    bool m_wholeScope;
};
