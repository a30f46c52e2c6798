#pragma once
// CCDKTable: the program's image of one handheld desktop file (Address Book or Datebook): its
// categories and its records (CCDKRecord, each wrapping one kit record), the primitives of the
// desktop-file encoding, and the archive form of tables and records inside data files.
//
// Operations answer 0 or one of the CDKError codes; the element-side operations answer 0 or a
// negative code.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/AppUtil.h"
#include "platform/Archive.h"
#include "sync/HandheldKit.h"

class CElementData;

enum CDKError : int {
    kCdkOk = 0,
    kCdkBufferTooSmall = 4353,
    kCdkOutOfMemory = 4354,
    kCdkNoDestination = 4361,
    kCdkCannotOpen = 4373,
    kCdkEndOfFile = 4375,
    kCdkReadFailed = 4376,
    kCdkShortRead = 4377,
    kCdkBadFormat = 4378,
    kCdkEmptyPath = 4379,
    kCdkNoFileTag = 4380,
    kCdkWriteFailed = 4384,
    kCdkWrongFileTag = 4393,
};

// The type codes of typed fields.
enum CDKFieldType : int32_t {
    kCdkFieldInt = 1,
    kCdkFieldDate = 3,
    kCdkFieldString = 5,
    kCdkFieldBool = 6,
    kCdkFieldRepeat = 8,
};

// The synchronisation marks of a record's status word.
enum CDKStatus : uint32_t {
    kCdkAdded = 0x01,
    kCdkChanged = 0x02,
    kCdkDeleted = 0x04,
    kCdkFourthMark = 0x08,
    kCdkSyncMarks = 0x0F,
};

class CCDKTable;

class CCDKRecord : public CObject
{
    KV_DECLARE_SERIAL(CCDKRecord)
public:
    CCDKRecord() = default;
    explicit CCDKRecord(std::unique_ptr<CPCustomRecord> record) : m_pRecord(std::move(record)) {}
    CCDKRecord(const CCDKRecord&) = delete;
    CCDKRecord& operator=(const CCDKRecord&) = delete;
    ~CCDKRecord() override;

    // The reserved DWORD of the record part; the derived records append theirs.
    void Serialize(CArchive& ar) override;

    virtual std::unique_ptr<CCDKRecord> Clone() const;
    CPCustomRecord* GetCustomRecord() { return m_pRecord.get(); }
    const CPCustomRecord* GetCustomRecord() const { return m_pRecord.get(); }
    // Replaces the wrapped record, deleting the previous one.
    virtual void SetCustomRecord(std::unique_ptr<CPCustomRecord> record);
    // These six read and write the kind's record (see HasKindRecord).
    virtual uint32_t GetRecordId() const;
    virtual void SetRecordId(uint32_t id);
    virtual uint32_t GetStatus() const;
    virtual void SetStatus(uint32_t status);
    virtual uint32_t GetPosition() const;
    virtual void SetPosition(uint32_t position);
    void ModifyStatus(uint32_t bits, bool set);
    void ClearStatus() { SetStatus(0); }
    void ClearSyncMarks() { ModifyStatus(kCdkSyncMarks, false); }
    virtual bool IsSameAs(const CCDKRecord& other) const;
    // The element side: the item is a database record (Address Book) or a task (Datebook).
    virtual bool RefreshFromElement(CElementData* element);
    virtual std::string CheckCompatibility() const;
    virtual int32_t GetSequenceNumber() const;
    virtual void SetSequenceNumber(int32_t number);
    virtual int FromElementItem(CObject* item, CCDKTable* table);
    virtual int ToElementItem(CObject* item, CCDKTable* table);

    // Whether the wrapped record is of the kind's record class; false in the base.
    virtual bool HasKindRecord() const { return false; }

protected:
    // The wrapped record as the kind's class, one made first when there is none (archive reads).
    template <class Record>
    Record& EnsureKindRecord()
    {
        if (!dynamic_cast<Record*>(m_pRecord.get())) {
            ASSERT(!m_pRecord);
            m_pRecord = std::make_unique<Record>();
        }
        return static_cast<Record&>(*m_pRecord);
    }

    std::unique_ptr<CPCustomRecord> m_pRecord;
};

class CCDKTable : public CObject
{
    KV_DECLARE_SERIAL(CCDKTable)
public:
    static constexpr uint32_t kAddrFileTag = 0x41420100;
    static constexpr uint32_t kDateFileTag = 0x44420100;
    static constexpr uint32_t kDateFileTagSequence = 0x44420101;
    static constexpr size_t kTextSize = 512;

    // The file's description of a record's fields.
    struct CSchema {
        int32_t resourceId = 0;
        int32_t fieldsPerRecord = 0;
        int32_t recordIdField = 0;
        int32_t statusField = 1;
        int32_t positionField = 2;
        std::vector<int16_t> fieldTypes;
        bool operator==(const CSchema&) const = default;
    };

    CCDKTable() = default;
    CCDKTable(const CCDKTable&) = delete;
    CCDKTable& operator=(const CCDKTable&) = delete;
    ~CCDKTable() override;

    // The table part: category manager, file tag, path, categories and records.
    void Serialize(CArchive& ar) override;

    // The desktop file of the kind: the tag, path and text, the categories, the schema and the
    // records; the first error, else the close's. The version picks the Datebook's tag (one above
    // 0x44420101 is written as 0x44420101); the Address Book has one.
    virtual int ReadFromFile(const std::string& path);
    virtual int WriteToFile(const std::string& path, uint32_t version = 0);
    // Takes the kit record over; 0, or -1 when it is not of the table's kind.
    virtual int AddCustomRecord(std::unique_ptr<CPCustomRecord> record);
    int GetRecordCount() const { return int(m_records.size()); }
    CPCustomRecord* GetCustomRecord(int index) const;
    // The appended clone, null when the record cannot be cloned.
    CCDKRecord* AddRecordCopy(const CCDKRecord& record);
    int AppendRecord(std::unique_ptr<CCDKRecord> record);
    CCDKRecord* GetRecord(int index) const;
    CCDKRecord* FindRecordById(uint32_t id) const;
    // Deletes the record and closes the gap; false when the table does not hold it.
    bool RemoveRecord(const CCDKRecord* record);
    CPCategoryMgr* GetCategoryMgr() const { return m_pCategoryMgr.get(); }
    void SetCategoryMgr(std::unique_ptr<CPCategoryMgr> manager) { m_pCategoryMgr = std::move(manager); }
    void SerializeCategories(CArchive& ar);
    void SerializeRecords(CArchive& ar);
    virtual std::unique_ptr<CCDKTable> Clone() const;
    // The element side (the handheld address-book database or calendar).
    virtual int FillFromElement(CElementData* element, const CCDKTable* previous, bool skipCompatibility);
    virtual int ApplyToElement(CElementData* element);
    void RemoveAllRecords();
    void ModifyAllStatus(uint32_t bits, bool set);
    void ClearAllSyncMarks();
    virtual std::string GetKindName() const;
    virtual CElementData* GetSyncElement(bool create);
    virtual CElementData* CreateSyncElement();
    virtual std::string CheckRecords(CElementData* element);
    virtual std::string CheckElement(CElementData* element);

    uint32_t GetFileTag() const { return m_dwFileTag; }
    const std::string& GetTableText() const { return m_strText; }
    // At most 511 characters are kept.
    void SetTableText(std::string_view text);
    const CSchema& GetSchema() const { return m_schema; }
    const std::string& GetFilePath() const { return m_strFilePath; }
    bool IsFileOpen() const { return m_file.IsOpen(); }

    // The table map being read on this thread: every table read records it, so that a map can
    // refuse a reference to a table that another owner read.
    static const void* LoadingOwner();
    static void SetLoadingOwner(const void* owner);
    const void* GetLoadedBy() const { return m_pLoadedBy; }

protected:
    static constexpr size_t kPathSize = 256; // the file's own path, as written and read

    // A kind's table: its file tag and the schema of a new table.
    CCDKTable(uint32_t fileTag, int32_t resourceId, std::span<const int16_t> fieldTypes);

    // The table part of a copy: records, path, tag, categories, text and schema.
    void CopyTableInto(CCDKTable& copy) const;
    template <class Table>
    std::unique_ptr<CCDKTable> CloneAs() const
    {
        auto copy = std::make_unique<Table>();
        CopyTableInto(*copy);
        return copy;
    }
    // Takes the kit record over when it is a Record, wrapped in a Wrapper; 0, else -1.
    template <class Record, class Wrapper>
    int AddKindRecord(std::unique_ptr<CPCustomRecord> record)
    {
        if (!dynamic_cast<Record*>(record.get())) {
            ASSERT_FAILED();
            return -1;
        }
        m_records.push_back(std::make_unique<Wrapper>(std::unique_ptr<Record>(static_cast<Record*>(record.release()))));
        return 0;
    }

    // The kinds' parts of the file, between the file's opening and closing. ReadFileHeader
    // follows the tag (read whole) with the path and the text; TagForWriting answers the tag
    // a write starts with, once the file is open.
    virtual int ReadFileHeader(uint32_t tag);
    virtual int ReadRecordsBlock();
    virtual uint32_t TagForWriting(uint32_t version);
    virtual int WriteRecordsBlock();
    // The Datebook writes each category's changed bit, the Address Book 0.
    virtual bool WritesCategoryChanges() const { return false; }
    // The records block's head: the records cleared, the total of fields read and the count of
    // records and the fields read of each worked out. extraBytes: what each record takes after
    // its fields. A count the file cannot hold fails with kCdkShortRead.
    int ReadRecordCount(size_t& count, int& fieldsRead, size_t extraBytes);
    // The total of fields of the records that hold a kind record (the others are left out and
    // not counted, so that the total matches the records that follow); count: those records.
    int WriteRecordTotal(size_t& count);
    // The text and schema of the archive form.
    void SerializeTextAndSchema(CArchive& ar);
    // The checks of a kind's element before it is read (forWriting false) or written: 0; -2 when
    // it is not the handheld's sync target; -3 while it is being saved (written: also read-only
    // or outside the tree); -4 read: outside the tree or in a recycle bin.
    static int CheckSyncTarget(CElementData& element, bool forWriting);

    // The desktop file. Modes: 0 read, 1 write (existing), 2 read and write (existing, else as 3),
    // 3 read and write, created or truncated. The file is locked against every other opener.
    int OpenFile(const std::string& path, int mode);
    // Writes out what is buffered, closes; the first error.
    int CloseFile();
    // The bytes of the file not yet read.
    uint64_t BytesLeft() const;

    int WriteLong(int32_t value);
    int WriteShort(int16_t value);
    int WriteByte(uint8_t value);
    // Null writes an empty string.
    int WriteString(const std::string* text);
    int WriteString(std::string_view text);
    int WriteStringField(std::string_view text, int32_t filler);
    // A field of one of the 32-bit types (kCdkFieldInt, kCdkFieldBool, kCdkFieldDate).
    int WriteNumberField(CDKFieldType type, int32_t value);
    int WriteBytes(const void* bytes, size_t count);

    int ReadStringInto(CPString& text);
    // capacity: in, the buffer's size; out, the needed length when the string does not fit
    // (kCdkBufferTooSmall, the string's bytes left unread).
    int ReadStringBuffer(char* buffer, size_t& capacity);
    // The same into a text of at most capacity − 1 characters, skipping a longer string's bytes.
    int ReadStringSkipping(std::string& text, size_t capacity);
    int ReadByte(uint8_t& value);
    int ReadShort(int16_t& value);
    int ReadLong(int32_t& value);
    int ReadBytes(void* dest, size_t count);
    int SkipBytes(size_t count);

    static size_t AddCarriageReturnsLimited(std::string_view source, std::string& dest, size_t count, size_t limit);
    static int AddCarriageReturns(std::string_view source, std::string* dest, size_t count);
    static size_t RemoveCarriageReturns(std::string& dest, std::string_view source, size_t count);

    // The blocks both kinds share. changedAsFlag: see WritesCategoryChanges.
    int WriteCategoryBlock(bool changedAsFlag);
    int ReadCategoryBlock();
    int WriteSchemaBlock(const CSchema& schema);
    // More than maxTypes field types or zero fields per record fail with kCdkBadFormat.
    int ReadSchemaBlock(CSchema& schema, size_t maxTypes);
    void SerializeSchema(CArchive& ar, CSchema& schema, size_t maxTypes);

    std::unique_ptr<CPCategoryMgr> m_pCategoryMgr;
    std::vector<std::unique_ptr<CCDKRecord>> m_records;
    std::string m_strFilePath;
    uint32_t m_dwFileTag = 0;
    std::string m_strText;
    CSchema m_schema;
    size_t m_kindFields = 0; // the most fields a record of the kind has

private:
    // The length of a string that starts here: a byte, or 255 and a 16-bit length.
    int ReadStringLength(size_t& length);
    int FillReadBuffer();
    int FlushWriteBuffer();

    CFile m_file;
    const void* m_pLoadedBy = nullptr;
    bool m_writing = false;
    int m_firstWriteError = 0;
    std::vector<uint8_t> m_buffer;
    size_t m_bufPos = 0;
    size_t m_bufEnd = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_consumed = 0; // bytes of the file handed out by the reader
};
