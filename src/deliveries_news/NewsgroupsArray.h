#pragma once
// One news server's list of newsgroups, sorted by name ignoring case, and its record in the
// server's ".gps" file: a posting flag byte, the name and the description as archive strings,
// record after record to the end of the file, with no header.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArchive;

class CNewsgroupsListFileData
{
public:
    CNewsgroupsListFileData() = default;
    CNewsgroupsListFileData(std::string name, std::string description, bool posting)
        : m_posting(posting ? 1 : 0), m_name(std::move(name)), m_description(std::move(description)) {}

    // Throws CArchiveException (endOfFile on a cut record).
    void Serialize(CArchive& ar);

    std::uint8_t m_posting = 1;  // 0: the server does not permit posting
    std::string m_name;
    std::string m_description;
    std::int32_t m_subscribed = 0;  // in memory: a newsgroup item of the account has this name
    std::int32_t m_listState = 0;   // in memory: 0 not shown, -1 shown, 1 chosen (chooser dialogs)
};

// Where a download of the list reports how far it is (the download dialog); not owned.
class INewsgroupsListProgress
{
public:
    virtual ~INewsgroupsListProgress() = default;
    virtual void ShowStatus(const std::string& text) = 0;
};

class CNewsgroupsArray
{
public:
    enum DownloadState : std::int32_t { DownloadRunning = 0, DownloadPrepared = 1, DownloadDone = 2 };

    CNewsgroupsArray() = default;
    CNewsgroupsArray(const CNewsgroupsArray&) = delete;
    CNewsgroupsArray& operator=(const CNewsgroupsArray&) = delete;

    int GetSize() const { return m_size; }
    CNewsgroupsListFileData* GetAt(int index) const;
    CNewsgroupsListFileData* operator[](int index) const { return GetAt(index); }

    // Inserts by name ignoring case, at the place a binary search gives; the index.
    int Insert(std::unique_ptr<CNewsgroupsListFileData> entry);
    int Add(std::string name, std::string description, bool posting);
    // The entry found gets the description; false when the name is not in the list.
    bool SetDescription(std::string_view name, std::string description);
    // The entry whose name equals name exactly among those equal ignoring case; null when none.
    CNewsgroupsListFileData* Find(std::string_view name) const;
    void DeleteAll();
    // Appends in file order (the reader); the caller keeps the order.
    void Append(std::unique_ptr<CNewsgroupsListFileData> entry);

    // Appends the records to the end of the archive: true at a record's end, false when the
    // archive ends inside a record (the records before it stay). Other damage throws
    // CArchiveException, the records before it kept.
    bool ReadRecords(CArchive& ar);
    void WriteRecords(CArchive& ar) const;

    std::int32_t GetDownloadState() const { return m_downloadState.load(); }
    void SetDownloadState(std::int32_t state) { m_downloadState.store(state); }
    INewsgroupsListProgress* m_pProgress = nullptr;  // set by the download dialog while it waits

private:
    using Entry = std::unique_ptr<CNewsgroupsListFileData>;
    // Entries are kept in blocks of at most this many, so that an insertion in the middle of a
    // list of a server that sends it out of order moves few of them.
    static constexpr std::size_t kBlockSize = 1024;

    int InsertPlace(std::string_view name) const;
    void InsertAt(int place, Entry entry);
    std::size_t BlockOf(int index) const;

    std::vector<std::vector<Entry>> m_blocks;
    std::vector<int> m_blockStarts;  // the index of each block's first entry
    int m_size = 0;
    std::atomic<std::int32_t> m_downloadState{DownloadPrepared};
};
