#pragma once
// Usage records of shared data files: a slot per open file in "_kv_.usg" of its folder, whose
// first byte this copy keeps locked while the data file is open.

#include <cstdint>
#include <map>
#include <string>

class CUsageRecords
{
public:
    static constexpr const char* kFileName = "_kv_.usg";
    static constexpr int kSlotSize = 277;
    static constexpr int kNameSize = 15;
    static constexpr int kTitleSize = 260;

    CUsageRecords();
    ~CUsageRecords();
    CUsageRecords(const CUsageRecords&) = delete;
    CUsageRecords& operator=(const CUsageRecords&) = delete;

    // Takes the computer name from the system; false leaves the object inert.
    bool Init();
    bool Init(const std::string& computerName);

    void AddRecord(const std::string& dataFilePath, bool readOnly);
    void RemoveRecord(const std::string& dataFilePath);
    // True when another running copy has the file open for writing; its computer name in name.
    bool FindInUsageFile(const std::string& dataFilePath, std::string& name);
    void CloseAll();

    bool IsReady() const { return m_ready; }
    const char* GetComputerName() const { return m_computerName; }
    // Records this copy holds in a folder (with its trailing '/'); -1 without an open usage file.
    int GetRecordCount(const std::string& folder) const;

    // The object the application made, for FindInUsageFile.
    static CUsageRecords* GetInstance();

private:
    struct Folder
    {
        int fd = -1;              // the usage file, for reading, writing and trial locks
        int records = 0;
        std::map<int64_t, int> slotLocks; // slot offset -> descriptor holding its lock
    };

    static constexpr int kMaxOpenAttempts = 100;
    static constexpr int kMaxLockWaits = 5000; // milliseconds

    void CloseFolder(const std::string& folder, Folder& entry);
    // Locks the first free slot of the usage file open as fd on a new descriptor (lockFd);
    // answers its offset, or -1.
    static int64_t LockFreeSlot(int fd, const std::string& usagePath, int& lockFd);

    bool m_ready = false;
    char m_computerName[16] = {};
    std::map<std::string, Folder> m_folders;
};

bool FindInUsageFile(const std::string& dataFilePath, std::string& name);
