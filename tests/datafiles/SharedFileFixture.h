#pragma once
// Shared data files in tests: a fixture that makes them, and another program working on the same
// files (a child process that runs its steps one at a time).

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "JournalFixture.h"

namespace journal_test {

// A second program: runs its steps one at a time when told, answering 1 or 0 for each.
class SecondProgram
{
public:
    explicit SecondProgram(std::vector<std::function<bool()>> steps)
    {
        int answers[2], orders[2];
        if (pipe(answers) != 0 || pipe(orders) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(answers[0]);
            close(orders[1]);
            char c;
            for (auto& step : steps) {
                if (read(orders[0], &c, 1) != 1)
                    _exit(2);
                c = step() ? 1 : 0;
                if (write(answers[1], &c, 1) != 1)
                    _exit(2);
            }
            (void)!read(orders[0], &c, 1); // until the parent lets go
            _exit(0);
        }
        close(answers[1]);
        close(orders[0]);
        m_answers = answers[0];
        m_orders = orders[1];
    }
    ~SecondProgram()
    {
        if (m_pid <= 0)
            return;
        close(m_orders);
        close(m_answers);
        waitpid(m_pid, nullptr, 0);
    }
    // Runs the next step; true when it succeeded.
    bool Step()
    {
        char c = 1;
        if (write(m_orders, &c, 1) != 1 || read(m_answers, &c, 1) != 1)
            return false;
        return c == 1;
    }

private:
    pid_t m_pid = -1;
    int m_answers = -1, m_orders = -1;
};

class SharedFileFixture : public DataFolderTest
{
protected:
    // A shared file with the topics A, B and T, closed, in a shelf topic.
    CFileData* MakeSharedClosed(const char* name)
    {
        auto file = MakeFile(name);
        file->SetFileFlag(FDF_SHARED, true);
        file->SetModified(true);
        EXPECT_EQ(file->Save(true), 0);
        EXPECT_TRUE(file->Close(false));
        CFileData* item = file.release();
        m_shelf.AppendChild(item);
        return item;
    }

    // Loads the file of item: a shared file opens in read-only mode.
    static void LoadReadOnly(CFileData* item)
    {
        ASSERT_EQ(item->LoadWithProgress(OF_NO_CREATE), 0);
        ASSERT_TRUE(item->IsReadOnlyMode());
        ASSERT_FALSE(item->IsHandleOpen());
    }

    // The other program's item of a shared file, loaded in read-only mode and then given write
    // access by a change; null when either failed.
    static CFileData* OpenForChanges(CCollectionData& shelf, const char* name)
    {
        auto* item = new CFileData;
        item->SetPath(name);
        item->SetFileFlag(FDF_SHARED, true); // as its record in the parent says
        shelf.AppendChild(item);
        if (item->LoadWithProgress(OF_NO_CREATE) != 0 || !item->IsReadOnlyMode())
            return nullptr;
        return item->GetChildAt(0)->IsReadOnly(false) ? nullptr : item;
    }

    static void AddTopicAndSave(CFileData* item, const char* caption)
    {
        item->AppendChild(Topic(caption));
        EXPECT_EQ(item->Save(true), 0);
    }

    CCollectionData m_shelf;
};

} // namespace journal_test
