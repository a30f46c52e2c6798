/*
 * Holds the records, categories and schema of one handheld table and moves them to and from a
 * desktop file or an archive. The file side follows a fixed frame of tag, header, categories,
 * schema and records, in which the derived kind supplies the parts that differ by overriding
 * methods. File access goes through one buffer that lives from OpenFile to CloseFile and serves
 * either reading or writing. File errors come back as codes, with 0 for success, while archive
 * errors are thrown. Many base methods just assert and return a failure, so a kind has to override
 * those it uses.
 */
#include "sync/CDKTable.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "datafiles/SavingThreads.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"

KV_IMPLEMENT_SERIAL(CCDKRecord, CObject, 0)
KV_IMPLEMENT_SERIAL(CCDKTable, CObject, 0)

namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr size_t kNameBuffer = 256; // category names

} // namespace

// ---- CCDKRecord ---------------------------------------------------------------------------------

CCDKRecord::~CCDKRecord() = default;

// The base form is a single reserved DWORD. It is ignored on loading but must still be read, or
// whatever follows in the archive would be taken from the wrong place.
void CCDKRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << DWORD(0);
    } else {
        DWORD reserved = 0;
        ar >> reserved;
    }
}

// The base has nothing to copy. AddRecordCopy and CopyTableInto both accept the null and leave
// such a record out.
std::unique_ptr<CCDKRecord> CCDKRecord::Clone() const
{
    ASSERT_FAILED();
    return nullptr;
}

void CCDKRecord::SetCustomRecord(std::unique_ptr<CPCustomRecord> record)
{
    m_pRecord = std::move(record);
}

// A record without its kind's data asserts and reports ID 0, the value that also stands for a
// record the handheld has not numbered.
uint32_t CCDKRecord::GetRecordId() const
{
    const bool held = HasKindRecord();
    ASSERT(held);
    return held ? m_pRecord->GetID() : 0;
}

void CCDKRecord::SetRecordId(uint32_t id)
{
    const bool held = HasKindRecord();
    ASSERT(held);
    if (held) m_pRecord->SetID(id);
}

uint32_t CCDKRecord::GetStatus() const
{
    const bool held = HasKindRecord();
    ASSERT(held);
    return held ? m_pRecord->GetStatus() : 0;
}

void CCDKRecord::SetStatus(uint32_t status)
{
    const bool held = HasKindRecord();
    ASSERT(held);
    if (held) m_pRecord->SetStatus(status);
}

uint32_t CCDKRecord::GetPosition() const
{
    const bool held = HasKindRecord();
    ASSERT(held);
    return held ? m_pRecord->GetPosition() : 0;
}

void CCDKRecord::SetPosition(uint32_t position)
{
    const bool held = HasKindRecord();
    ASSERT(held);
    if (held) m_pRecord->SetPosition(position);
}

// The other bits keep their values: with status 6 and bits 2, setting leaves 6 and clearing leaves
// 4.
void CCDKRecord::ModifyStatus(uint32_t bits, bool set)
{
    const uint32_t status = GetStatus();
    SetStatus(set ? status | bits : status & ~bits);
}

bool CCDKRecord::IsSameAs(const CCDKRecord&) const
{
    ASSERT_FAILED();
    return false;
}

bool CCDKRecord::RefreshFromElement(CElementData*)
{
    ASSERT_FAILED();
    return false;
}

std::string CCDKRecord::CheckCompatibility() const
{
    ASSERT_FAILED();
    return "Invalid Palm Record";
}

int32_t CCDKRecord::GetSequenceNumber() const
{
    ASSERT_FAILED();
    return 0;
}

void CCDKRecord::SetSequenceNumber(int32_t)
{
    ASSERT_FAILED();
}

int CCDKRecord::FromElementItem(CObject*, CCDKTable*)
{
    ASSERT_FAILED();
    return -1;
}

int CCDKRecord::ToElementItem(CObject*, CCDKTable*)
{
    ASSERT_FAILED();
    return -1;
}

// ---- CCDKTable: records and base operations -----------------------------------------------------

CCDKTable::CCDKTable(uint32_t fileTag, int32_t resourceId, std::span<const int16_t> fieldTypes)
    : m_dwFileTag(fileTag), m_kindFields(fieldTypes.size())
{
    // The schema may later be replaced by the one in a file or archive, whereas m_kindFields keeps
    // the number of fields the kind itself knows and limits what is read. An empty list makes it
    // 0, which ReadFromFile and WriteToFile refuse.
    m_schema.resourceId = resourceId;
    m_schema.fieldsPerRecord = int32_t(fieldTypes.size());
    m_schema.fieldTypes.assign(fieldTypes.begin(), fieldTypes.end());
}

CCDKTable::~CCDKTable()
{
    // Bytes still waiting in the write buffer are not written here; that takes a call of
    // CloseFile.
    m_file.Abort();
}

void CCDKTable::SetTableText(std::string_view text)
{
    // Longer text is cut, which leaves room for a terminator within kTextSize.
    m_strText = text.substr(0, kTextSize - 1);
}

int CCDKTable::AddCustomRecord(std::unique_ptr<CPCustomRecord>)
{
    ASSERT_FAILED();
    return -1;
}

CPCustomRecord* CCDKTable::GetCustomRecord(int index) const
{
    CCDKRecord* record = GetRecord(index);
    return record ? record->GetCustomRecord() : nullptr;
}

// The table owns the copy and the returned pointer is for use, not for deletion. Records are
// allocated one by one, so pointers to earlier records stay valid when the vector grows, which
// MarkChanges needs while it appends.
CCDKRecord* CCDKTable::AddRecordCopy(const CCDKRecord& record)
{
    std::unique_ptr<CCDKRecord> copy = record.Clone();
    if (!copy) return nullptr;
    m_records.push_back(std::move(copy));
    return m_records.back().get();
}

int CCDKTable::AppendRecord(std::unique_ptr<CCDKRecord> record)
{
    // A null record is passed over and still reported as success.
    if (record) m_records.push_back(std::move(record));
    return 0;
}

CCDKRecord* CCDKTable::GetRecord(int index) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || size_t(index) >= m_records.size()) return nullptr;
    return m_records[size_t(index)].get();
}

// Searches from the front, so the first of several records with the same ID is found. An ID of 0
// finds the first record without a number.
CCDKRecord* CCDKTable::FindRecordById(uint32_t id) const
{
    for (const auto& record : m_records)
        if (record->GetRecordId() == id) return record.get();
    return nullptr;
}

bool CCDKTable::RemoveRecord(const CCDKRecord* record)
{
    // Compares addresses, not contents. The erase destroys the record, so the caller's pointer is
    // dead afterwards and the later records move down by one index.
    auto it = std::find_if(m_records.begin(), m_records.end(), [record](const auto& r) { return r.get() == record; });
    if (it == m_records.end()) return false;
    m_records.erase(it);
    return true;
}

std::unique_ptr<CCDKTable> CCDKTable::Clone() const
{
    ASSERT_FAILED();
    return nullptr;
}

int CCDKTable::FillFromElement(CElementData*, const CCDKTable*, bool)
{
    ASSERT_FAILED();
    return -1;
}

int CCDKTable::ApplyToElement(CElementData*)
{
    ASSERT_FAILED();
    return -1;
}

void CCDKTable::RemoveAllRecords()
{
    m_records.clear();
}

void CCDKTable::ModifyAllStatus(uint32_t bits, bool set)
{
    for (const auto& record : m_records) record->ModifyStatus(bits, set);
}

void CCDKTable::ClearAllSyncMarks()
{
    for (const auto& record : m_records) record->ClearSyncMarks();
}

std::string CCDKTable::GetKindName() const
{
    ASSERT_FAILED();
    return {};
}

CElementData* CCDKTable::GetSyncElement(bool)
{
    ASSERT_FAILED();
    return nullptr;
}

CElementData* CCDKTable::CreateSyncElement()
{
    ASSERT_FAILED();
    return nullptr;
}

std::string CCDKTable::CheckRecords(CElementData*)
{
    ASSERT_FAILED();
    return "Invalid Palm Table.";
}

std::string CCDKTable::CheckElement(CElementData*)
{
    ASSERT_FAILED();
    return "Invalid Palm Table.";
}

// Replaces the content of the target with deep copies of the records and categories, so neither
// table depends on the other afterwards. The target keeps its own m_kindFields, and a record that
// cannot be cloned is missing from the copy.
void CCDKTable::CopyTableInto(CCDKTable& copy) const
{
    copy.m_records.clear();
    for (const auto& record : m_records)
        if (std::unique_ptr<CCDKRecord> clone = record->Clone()) copy.m_records.push_back(std::move(clone));
    copy.m_strFilePath = m_strFilePath;
    copy.m_dwFileTag = m_dwFileTag;
    // An open file is not shared; the target drops its own and starts without one.
    copy.m_file.Abort();
    copy.m_pCategoryMgr = m_pCategoryMgr ? std::make_unique<CPCategoryMgr>(*m_pCategoryMgr) : nullptr;
    copy.m_strText = m_strText;
    copy.m_schema = m_schema;
}

// ---- The kinds' file frame ----------------------------------------------------------------------

int CCDKTable::ReadFromFile(const std::string& path)
{
    if (m_kindFields == 0) {
        ASSERT_FAILED(); // the base has no file
        return kCdkBadFormat;
    }
    if (path.empty()) return kCdkEmptyPath;
    m_strFilePath = path;
    if (const int error = OpenFile(path, 0)) return error;
    // The lambda lets each step return at once on an error while CloseFile below still runs.
    int result = [this] {
        int32_t tag = 0;
        // A file of no bytes is a success that leaves the content as it was. One to three bytes
        // are a short read and give kCdkNoFileTag.
        if (const int error = ReadLong(tag)) return error == kCdkEndOfFile ? 0 : int(kCdkNoFileTag);
        if (const int error = ReadFileHeader(uint32_t(tag))) return error;
        if (const int error = ReadCategoryBlock()) return error;
        if (const int error = ReadSchemaBlock(m_schema, m_kindFields)) return error;
        return ReadRecordsBlock();
    }();
    const int closed = CloseFile();
    // An error in reading outranks one in closing, as it came first.
    return result ? result : closed;
}

int CCDKTable::WriteToFile(const std::string& path, uint32_t version)
{
    if (m_kindFields == 0) {
        ASSERT_FAILED();
        return kCdkBadFormat;
    }
    if (path.empty()) return kCdkEmptyPath;
    m_strFilePath = path;
    // Mode 3 empties an existing file, so whatever is needed from the old one must have been read
    // before this.
    if (const int error = OpenFile(path, 3)) return error;
    // Each step runs only while the result is still 0, so the first error is the one returned. The
    // order is the file format and has to match what ReadFromFile and the kind's header reader
    // expect.
    int result = WriteLong(int32_t(TagForWriting(version)));
    if (!result) result = WriteString(std::string_view(path).substr(0, kPathSize - 1));
    if (!result) result = WriteString(m_strText);
    if (!result) result = WriteCategoryBlock(WritesCategoryChanges());
    if (!result) result = WriteSchemaBlock(m_schema);
    if (!result) result = WriteRecordsBlock();
    const int closed = CloseFile();
    return result ? result : closed;
}

int CCDKTable::ReadFileHeader(uint32_t)
{
    ASSERT_FAILED();
    return kCdkBadFormat;
}

int CCDKTable::ReadRecordsBlock()
{
    ASSERT_FAILED();
    return kCdkBadFormat;
}

uint32_t CCDKTable::TagForWriting(uint32_t)
{
    ASSERT_FAILED();
    return m_dwFileTag;
}

int CCDKTable::WriteRecordsBlock()
{
    ASSERT_FAILED();
    return kCdkBadFormat;
}

int CCDKTable::ReadRecordCount(size_t& count, int& fieldsRead, size_t extraBytes)
{
    // The file holds the number of fields in all records, not the number of records. The old
    // records go first, so an error below leaves the table without any.
    RemoveAllRecords();
    int32_t total = 0;
    if (const int error = ReadLong(total)) return error;
    if (total < 0) return kCdkBadFormat;
    // A file may declare more or fewer fields than the kind knows: with 20 declared and 15 known,
    // 15 are read.
    fieldsRead = std::min<int>(m_schema.fieldsPerRecord, int(m_kindFields));
    // A total of 45 with 15 fields a record gives 3 records, and 47 gives 3 as well. The divisor
    // is above zero because ReadSchemaBlock refuses anything else.
    count = size_t(total) / size_t(m_schema.fieldsPerRecord);
    // Every field read takes at least eight bytes: a count beyond the file is not believed.
    if (uint64_t(count) * (uint64_t(fieldsRead) * 8 + extraBytes) > BytesLeft()) return kCdkShortRead;
    // Reserved after the check against the file size, so a damaged count cannot ask for memory out
    // of proportion to the file.
    m_records.reserve(count);
    return 0;
}

int CCDKTable::WriteRecordTotal(size_t& count)
{
    // Records without their kind's data are not counted, so the kind's WriteRecordsBlock has to
    // pass over the same ones or the total would not fit what follows it.
    count = size_t(std::count_if(m_records.begin(), m_records.end(),
                                 [](const auto& record) { return record->HasKindRecord(); }));
    // Multiplied in 64 bits, so a total too large for the file's 32-bit number is refused instead
    // of wrapping.
    const int64_t total = int64_t(count) * m_schema.fieldsPerRecord;
    if (total > INT32_MAX) return kCdkBadFormat;
    return WriteLong(int32_t(total));
}

void CCDKTable::SerializeTextAndSchema(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << DWORD(0);
        ar.WriteString(m_strText);
    } else {
        DWORD reserved = 0;
        ar >> reserved;
        // Goes through SetTableText, so archived text is held to the same length limit as any
        // other.
        SetTableText(ar.ReadString());
    }
    SerializeSchema(ar, m_schema, m_kindFields);
}

int CCDKTable::CheckSyncTarget(CElementData& element, bool forWriting)
{
    if (!element.IsHandheldSyncTarget()) {
        ASSERT_FAILED();
        return -2;
    }
    // An element in the recycle bin counts as outside the tree.
    const auto inTree = [&element] { return element.IsBelowRoot() && !element.FindRecycleBinAncestor(); };
    // The conditional binds last, so a refused saving priority, a read-only element or one outside
    // the tree all give -3 for writing. Without writing, being outside the tree has its own code,
    // -4.
    if (forWriting) return RaiseSavingPriority(&element) || element.IsReadOnly(false) || !inTree() ? -3 : 0;
    if (RaiseSavingPriority(&element)) return -3;
    return inTree() ? 0 : -4;
}

// ---- The desktop file ---------------------------------------------------------------------------

int CCDKTable::OpenFile(const std::string& path, int mode)
{
    // A file still open from an earlier call is dropped, along with anything not yet flushed to
    // it.
    m_file.Abort();
    constexpr UINT share = CFile::shareExclusive;
    bool opened = false;
    switch (mode) {
    case 0: opened = m_file.Open(path.c_str(), CFile::modeRead | share); break;
    case 1: opened = m_file.Open(path.c_str(), CFile::modeWrite | share); break;
    // Keeps the content of an existing file and creates one only when that open fails, whereas
    // mode 3 starts from an empty file.
    case 2:
        opened = m_file.Open(path.c_str(), CFile::modeReadWrite | share) ||
                 m_file.Open(path.c_str(), CFile::modeReadWrite | CFile::modeCreate | share);
        break;
    case 3: opened = m_file.Open(path.c_str(), CFile::modeReadWrite | CFile::modeCreate | share); break;
    default: break;
    }
    if (!opened) {
        m_file.Abort();
        return kCdkCannotOpen;
    }
    // Decides what the buffer means: in writing, m_bufEnd counts the bytes waiting to go out; in
    // reading, m_bufPos to m_bufEnd is what has not been handed out yet.
    m_writing = mode != 0;
    m_firstWriteError = 0;
    m_buffer.resize(kBufferSize);
    m_bufPos = m_bufEnd = 0;
    m_consumed = 0;
    m_fileSize = 0;
    try {
        m_fileSize = m_file.GetLength();
    } catch (const CException&) {
        // An unknown size counts as 0, so BytesLeft gives 0 and the checks against it refuse every
        // text that is not empty.
        m_fileSize = 0;
    }
    return 0;
}

int CCDKTable::CloseFile()
{
    // The last part of the output is still in the buffer, so it has to be flushed before the file
    // is closed.
    int result = m_writing ? FlushWriteBuffer() : 0;
    if (!result) result = m_firstWriteError;
    try {
        if (m_file.IsOpen()) m_file.Close();
    } catch (const CException&) {
        m_file.Abort();
        // A failed close matters only after writing, when data may be lost; what was read is
        // already in memory.
        if (!result && m_writing) result = kCdkWriteFailed;
    }
    m_buffer.clear();
    // Clearing alone would keep the 64 KB allocated for as long as the table lives.
    m_buffer.shrink_to_fit();
    m_bufPos = m_bufEnd = 0;
    m_writing = false;
    return result;
}

uint64_t CCDKTable::BytesLeft() const
{
    // The comparison keeps the unsigned subtraction from wrapping to a huge number.
    return m_fileSize > m_consumed ? m_fileSize - m_consumed : 0;
}

int CCDKTable::FlushWriteBuffer()
{
    if (m_bufEnd == 0) return m_firstWriteError;
    const size_t count = m_bufEnd;
    // Reset before the write, so the buffer is empty again even after a failure. Once an error is
    // recorded, later content is discarded here.
    m_bufEnd = 0;
    if (m_firstWriteError) return m_firstWriteError;
    try {
        m_file.Write(m_buffer.data(), UINT(count));
    } catch (const CException&) {
        // The error stays until the next OpenFile. Every later write returns it, and CloseFile
        // reports it even if a caller did not check.
        m_firstWriteError = kCdkWriteFailed;
    }
    return m_firstWriteError;
}

int CCDKTable::WriteBytes(const void* bytes, size_t count)
{
    if (!m_file.IsOpen() || !m_writing) return kCdkWriteFailed;
    if (m_firstWriteError) return m_firstWriteError;
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // Flushes when the buffer is full and more is to come. Writing 100,000 bytes into an empty
        // buffer copies 65,536, flushes them and leaves 34,464 waiting.
        if (m_bufEnd == m_buffer.size() && FlushWriteBuffer()) return m_firstWriteError;
        const size_t n = std::min(count, m_buffer.size() - m_bufEnd);
        std::memcpy(m_buffer.data() + m_bufEnd, p, n);
        m_bufEnd += n;
        p += n;
        count -= n;
    }
    return 0;
}

int CCDKTable::FillReadBuffer()
{
    // Both positions are reset first, so a failed read leaves an empty buffer, not old bytes.
    m_bufPos = m_bufEnd = 0;
    try {
        m_bufEnd = m_file.Read(m_buffer.data(), UINT(m_buffer.size()));
    } catch (const CException&) {
        return kCdkReadFailed;
    }
    return 0;
}

int CCDKTable::ReadBytes(void* dest, size_t count)
{
    if (!m_file.IsOpen()) return kCdkReadFailed;
    auto* p = static_cast<uint8_t*>(dest);
    size_t done = 0;
    while (done < count) {
        if (m_bufPos == m_bufEnd) {
            if (const int error = FillReadBuffer()) return error;
            // An empty buffer after a successful fill means the end of the file.
            if (m_bufEnd == 0) break;
        }
        const size_t n = std::min(count - done, m_bufEnd - m_bufPos);
        std::memcpy(p + done, m_buffer.data() + m_bufPos, n);
        m_bufPos += n;
        done += n;
    }
    // Counts the bytes handed to callers, not those fetched into the buffer, so BytesLeft includes
    // what is still buffered.
    m_consumed += done;
    if (done == count) return 0;
    // Four bytes asked for with none left is the end of the file; with two left it is a short
    // read. ReadFromFile needs the difference to recognise an empty file. A request for no bytes
    // succeeds even at the end.
    return done == 0 ? kCdkEndOfFile : kCdkShortRead;
}

int CCDKTable::SkipBytes(size_t count)
{
    // Skips by reading, which keeps the buffer and m_consumed in step and reports an end of file
    // on the way. 700 bytes take one read of 512 and one of 188.
    uint8_t scratch[512];
    while (count > 0) {
        const size_t n = std::min(count, sizeof scratch);
        if (const int error = ReadBytes(scratch, n)) return error;
        count -= n;
    }
    return 0;
}

int CCDKTable::WriteLong(int32_t value)
{
    // Low byte first, whatever the processor's own order: 258 is written as 2, 1, 0, 0.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteBytes(bytes, 4);
}

int CCDKTable::WriteShort(int16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(uint16_t(value) >> 8)};
    return WriteBytes(bytes, 2);
}

int CCDKTable::WriteByte(uint8_t value)
{
    return WriteBytes(&value, 1);
}

int CCDKTable::WriteString(const std::string* text)
{
    // A null pointer is written as an empty string, a single zero byte.
    return WriteString(text ? std::string_view(*text) : std::string_view());
}

int CCDKTable::WriteString(std::string_view text)
{
    // The 16-bit length holds at most 65535 characters.
    text = text.substr(0, 0xFFFF);
    // The value 255 is reserved as the mark that a 16-bit length follows. A length of 254 takes
    // one byte; 300 is written as 255, 44, 1.
    if (text.size() < 255) {
        if (const int error = WriteByte(uint8_t(text.size()))) return error;
    } else {
        if (const int error = WriteByte(255)) return error;
        if (const int error = WriteShort(int16_t(uint16_t(text.size())))) return error;
    }
    return WriteBytes(text.data(), text.size());
}

// Type, filler and the length byte make nine bytes at least, and a number field takes eight. The
// size check in ReadRecordCount rests on that lower bound.
int CCDKTable::WriteStringField(std::string_view text, int32_t filler)
{
    if (const int error = WriteLong(kCdkFieldString)) return error;
    if (const int error = WriteLong(filler)) return error;
    return WriteString(text);
}

int CCDKTable::WriteNumberField(CDKFieldType type, int32_t value)
{
    if (const int error = WriteLong(type)) return error;
    return WriteLong(value);
}

int CCDKTable::ReadByte(uint8_t& value)
{
    return ReadBytes(&value, 1);
}

int CCDKTable::ReadShort(int16_t& value)
{
    uint8_t bytes[2];
    if (const int error = ReadBytes(bytes, 2)) return error;
    value = int16_t(uint16_t(bytes[0] | bytes[1] << 8));
    return 0;
}

int CCDKTable::ReadLong(int32_t& value)
{
    uint8_t bytes[4];
    if (const int error = ReadBytes(bytes, 4)) return error;
    // Each byte is widened to unsigned before the shift; as a plain int, a high byte of 128 or
    // more would be shifted into the sign.
    value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return 0;
}

int CCDKTable::ReadStringLength(size_t& length)
{
    uint8_t first = 0;
    if (const int error = ReadByte(first)) return error;
    length = first;
    if (first == 255) {
        int16_t wide = 0;
        if (const int error = ReadShort(wide)) return error;
        // Read as a signed number, a length of 40000 arrives as -25536; the cast turns it back.
        length = uint16_t(wide);
    }
    return 0;
}

int CCDKTable::ReadStringInto(CPString& text)
{
    size_t length = 0;
    if (const int error = ReadStringLength(length)) return error;
    // A length beyond the file is not allocated.
    if (length > BytesLeft()) return kCdkShortRead;
    text.resize(length);
    // For an empty string this asks for no bytes and succeeds, even at the end of the file.
    return ReadBytes(text.data(), length);
}

int CCDKTable::ReadStringBuffer(char* buffer, size_t& capacity)
{
    if (!buffer) return kCdkNoDestination;
    size_t length = 0;
    if (const int error = ReadStringLength(length)) return error;
    // The capacity has to cover the terminator too, so a text of 255 characters needs 256.
    if (length + 1 > capacity) {
        // The caller gets the length without the terminator, and the text itself is still unread
        // in the file.
        capacity = length;
        return kCdkBufferTooSmall;
    }
    if (const int error = ReadBytes(buffer, length)) return error;
    buffer[length] = '\0';
    return 0;
}

// Text that does not fit is passed over, so the next read starts at the item after it, though the
// error is still returned. ReadStringBuffer leaves such text unread.
int CCDKTable::ReadStringSkipping(std::string& text, size_t capacity)
{
    size_t length = 0;
    if (const int error = ReadStringLength(length)) return error;
    if (length + 1 > capacity) {
        if (const int error = SkipBytes(length)) return error;
        return kCdkBufferTooSmall;
    }
    if (length > BytesLeft()) return kCdkShortRead;
    text.resize(length);
    return ReadBytes(text.data(), length);
}

size_t CCDKTable::AddCarriageReturnsLimited(std::string_view source, std::string& dest, size_t count, size_t limit)
{
    return CopyAddingCarriageReturns(source, dest, count, limit);
}

int CCDKTable::AddCarriageReturns(std::string_view source, std::string* dest, size_t count)
{
    if (!dest) return kCdkNoDestination;
    CopyAddingCarriageReturns(source, *dest, count, SIZE_MAX);
    return 0;
}

size_t CCDKTable::RemoveCarriageReturns(std::string& dest, std::string_view source, size_t count)
{
    return CopyDroppingCarriageReturns(dest, source, count);
}

// ---- Blocks both kinds share --------------------------------------------------------------------

int CCDKTable::WriteCategoryBlock(bool changedAsFlag)
{
    const CPCategoryMgr* manager = m_pCategoryMgr.get();
    // Without a category manager the block is still written, with the first unique ID and a count
    // of 0, because the reader expects it in every file.
    if (const int error = WriteLong(int32_t(manager ? manager->GetLastUniqueID() : CPCategoryMgr::kFirstUniqueID)))
        return error;
    // "Unfiled" (ID 0) is never written; the count is that of the categories that are.
    int32_t count = 0;
    for (int i = 0; manager && i < CPCategoryMgr::kMaxCategories; ++i)
        if (const CPCategory* category = manager->GetByIndex(i); category && category->GetID() != 0) ++count;
    if (const int error = WriteLong(count)) return error;
    // Has to skip the same categories as the counting loop above, or the reader would lose its
    // place.
    for (int i = 0; manager && i < CPCategoryMgr::kMaxCategories; ++i) {
        const CPCategory* category = manager->GetByIndex(i);
        if (!category || category->GetID() == 0) continue;
        const int32_t changed = changedAsFlag ? int32_t(category->GetFlags() & CPCategory::kChangedFlag) : 0;
        int error = WriteLong(category->GetIndex());
        if (!error) error = WriteLong(int32_t(category->GetID()));
        if (!error) error = WriteLong(changed);
        if (!error) error = WriteString(category->GetName());
        if (!error) error = WriteString(category->GetLongName());
        if (error) return error;
    }
    return 0;
}

// Builds a new manager on the side and installs it at the end, so an error on the way leaves the
// table's present categories in place.
int CCDKTable::ReadCategoryBlock()
{
    std::unique_ptr<CPCategoryMgr> manager(new (std::nothrow) CPCategoryMgr);
    if (!manager) return kCdkOutOfMemory;
    int32_t lastUniqueId = 0, count = 0;
    if (const int error = ReadLong(lastUniqueId)) return error;
    if (const int error = ReadLong(count)) return error;
    // Added by hand because the file does not carry it.
    manager->AddUnfiled();
    // Only the low 16 bits of the count are used, which holds the loop to 65535 rounds at most.
    for (int i = 0, n = uint16_t(count); i < n; ++i) {
        int32_t index = 0, id = 0, changed = 0;
        std::string name, longName;
        int error = ReadLong(index);
        if (!error) error = ReadLong(id);
        if (!error) error = ReadLong(changed);
        // A name longer than 255 characters ends the whole read with kCdkBufferTooSmall.
        if (!error) error = ReadStringSkipping(name, kNameBuffer);
        if (!error) error = ReadStringSkipping(longName, kNameBuffer);
        if (error) return error;
        CPCategory category(index, uint32_t(id), name, longName, changed ? CPCategory::kChangedFlag : 0);
        if (const int added = manager->Add(category)) return added;
    }
    // Set after the additions, so the file's last ID and the unchanged state stand whatever Add
    // did to them.
    manager->SetLastUniqueID(uint32_t(lastUniqueId));
    manager->SetChanged(false);
    m_pCategoryMgr = std::move(manager);
    return 0;
}

int CCDKTable::WriteSchemaBlock(const CSchema& schema)
{
    // Five 32-bit values, a 16-bit count and 16 bits a type: 15 types make 20 + 2 + 30 = 52 bytes.
    // ReadSchemaBlock takes them in the same order.
    for (const int32_t value :
         {schema.resourceId, schema.fieldsPerRecord, schema.recordIdField, schema.statusField, schema.positionField})
        if (const int error = WriteLong(value)) return error;
    if (const int error = WriteShort(int16_t(schema.fieldTypes.size()))) return error;
    for (const int16_t type : schema.fieldTypes)
        if (const int error = WriteShort(type)) return error;
    return 0;
}

int CCDKTable::ReadSchemaBlock(CSchema& schema, size_t maxTypes)
{
    // Filled on the side, so a failed read does not leave the caller's schema half replaced.
    CSchema read;
    for (int32_t* value :
         {&read.resourceId, &read.fieldsPerRecord, &read.recordIdField, &read.statusField, &read.positionField})
        if (const int error = ReadLong(*value)) return error;
    int16_t count = 0;
    if (const int error = ReadShort(count)) return error;
    // The count is compared as unsigned, so -1 becomes 65535 and is too large. A record of zero
    // fields is refused because ReadRecordCount divides by that number.
    if (uint16_t(count) > maxTypes || read.fieldsPerRecord <= 0) return kCdkBadFormat;
    read.fieldTypes.resize(uint16_t(count));
    for (int16_t& type : read.fieldTypes)
        if (const int error = ReadShort(type)) return error;
    schema = std::move(read);
    return 0;
}

void CCDKTable::SerializeSchema(CArchive& ar, CSchema& schema, size_t maxTypes)
{
    if (ar.IsStoring()) {
        ar << DWORD(schema.resourceId) << DWORD(schema.fieldsPerRecord) << DWORD(schema.recordIdField)
           << DWORD(schema.statusField) << DWORD(schema.positionField);
        ar << WORD(schema.fieldTypes.size());
        for (const int16_t type : schema.fieldTypes) ar << WORD(type);
        return;
    }
    CSchema read;
    ar >> read.resourceId >> read.fieldsPerRecord >> read.recordIdField >> read.statusField >> read.positionField;
    WORD count = 0;
    ar >> count;
    // Tested before the resize. The exception leaves the caller's schema as it was, since the new
    // one is moved over at the end.
    if (count > maxTypes) ar.ThrowArchive(CArchiveException::badSchema);
    read.fieldTypes.resize(count);
    for (int16_t& type : read.fieldTypes) ar >> type;
    schema = std::move(read);
}

// ---- Archive form -------------------------------------------------------------------------------

namespace {

// One value per thread, so tables loading on different threads do not take each other's owner.
thread_local const void* t_loadingOwner = nullptr;

} // namespace

const void* CCDKTable::LoadingOwner()
{
    return t_loadingOwner;
}

void CCDKTable::SetLoadingOwner(const void* owner)
{
    t_loadingOwner = owner;
}

void CCDKTable::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << DWORD(m_pCategoryMgr ? 1 : 0) << DWORD(m_dwFileTag);
        ar.WriteString(m_strFilePath);
        if (m_pCategoryMgr) SerializeCategories(ar);
        SerializeRecords(ar);
        return;
    }
    // Noted while the owner is still set. CCDKSyncInfo compares it with itself afterwards, to
    // refuse a table that was read for another owner.
    m_pLoadedBy = t_loadingOwner;
    DWORD hasCategories = 0, tag = 0;
    ar >> hasCategories >> tag;
    m_dwFileTag = tag;
    ar.ReadString(m_strFilePath);
    // Dropped before the flag is looked at, so a table archived without categories ends up with
    // none.
    m_pCategoryMgr.reset();
    if (hasCategories == 1) SerializeCategories(ar);
    SerializeRecords(ar);
}

void CCDKTable::SerializeCategories(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Serialize calls this for storing only when there is a manager, so the pointer is not
        // tested again.
        const CPCategoryMgr& manager = *m_pCategoryMgr;
        DWORD count = 0;
        for (int i = 0; i < CPCategoryMgr::kMaxCategories; ++i)
            if (const CPCategory* category = manager.GetByIndex(i); category && category->GetID() != 0) ++count;
        ar << DWORD(0) << DWORD(manager.GetLastUniqueID()) << count;
        for (int i = 0; i < CPCategoryMgr::kMaxCategories; ++i) {
            const CPCategory* category = manager.GetByIndex(i);
            if (!category || category->GetID() == 0) continue;
            // The changed bit is stored by itself here and once more within all the flags after
            // the names; loading builds the category from this first one.
            ar << DWORD(category->GetIndex()) << DWORD(category->GetID())
               << DWORD(category->GetFlags() & CPCategory::kChangedFlag);
            ar.WriteString(category->GetName());
            ar.WriteString(category->GetLongName());
            ar << DWORD(category->GetFlags());
        }
        ar << DWORD(manager.IsChanged() ? 1 : 0);
        return;
    }
    auto manager = std::make_unique<CPCategoryMgr>();
    manager->AddUnfiled();
    DWORD reserved = 0, lastUniqueId = 0, count = 0;
    ar >> reserved >> lastUniqueId >> count;
    for (DWORD i = 0; i < count; ++i) {
        DWORD index = 0, id = 0, changed = 0, flags = 0;
        ar >> index >> id >> changed;
        std::string name = ar.ReadString();
        std::string longName = ar.ReadString();
        ar >> flags; // read, not applied
        CPCategory category(int(index), id, name, longName, changed ? CPCategory::kChangedFlag : 0);
        // VERIFY evaluates its argument in builds without assertions too, so the category is still
        // added there. A refused one does not stop the loading, unlike in ReadCategoryBlock.
        VERIFY(manager->Add(category) == 0);
    }
    DWORD changedFlag = 0;
    ar >> changedFlag;
    // Comes after the loop, so the archived last ID and changed state are what the manager ends
    // with.
    manager->SetLastUniqueID(lastUniqueId);
    manager->SetChanged(changedFlag != 0);
    m_pCategoryMgr = std::move(manager);
}

void CCDKTable::SerializeRecords(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << DWORD(0) << DWORD(m_records.size());
        // Every record goes out as a new object, never as a reference to an earlier one, which is
        // the form the loading below accepts.
        for (const auto& record : m_records) ar.WriteNewObject(record.get());
        return;
    }
    DWORD reserved = 0, count = 0;
    ar >> reserved >> count;
    m_records.clear();
    for (DWORD i = 0; i < count; ++i) {
        // Owned by this table alone: a reference to an object read before is refused.
        std::unique_ptr<CObject> object(ar.ReadNewObject(KV_RUNTIME_CLASS(CCDKRecord)));
        // A null entry is dropped, so the table may end with fewer records than the count, and no
        // null pointer gets into the list that the other methods use without a test.
        if (!object) continue;
        m_records.emplace_back(static_cast<CCDKRecord*>(object.release()));
    }
}
