// The element record: golden bytes of each layout, round trips, damaged input and size estimates.

#include "ElemFixture.h"
#include "elements/ElemTickler.h"

#include <algorithm>


namespace {

// Its four bytes all differ, so a time written in the wrong byte order cannot match the expected
// bytes: low byte first it is 44 33 22 11.
constexpr uint32_t kTime = 0x11223344;

uint32_t FixedClock() { return kTime; }

// Takes ints so that numbers and character literals can stand in one list without casts; each
// value keeps its low 8 bits.
std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values) out.push_back(BYTE(v));
    return out;
}

void Append(std::vector<BYTE>& out, const std::vector<BYTE>& more) { out.insert(out.end(), more.begin(), more.end()); }
// Shifts the value out low byte first, so the expected bytes do not depend on the byte order of
// the machine that runs the test.
void AppendDword(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}

// Gives 16 bytes: Data1 as 4, Data2 and Data3 as 2 each, all low byte first, then the 8 bytes of
// Data4 in their own order. Appending the fields one by one keeps the layout independent of how
// GUID lies in memory.
std::vector<BYTE> GuidBytes(const GUID& g)
{
    std::vector<BYTE> out;
    AppendDword(out, g.Data1);
    out.push_back(BYTE(g.Data2));
    out.push_back(BYTE(g.Data2 >> 8));
    out.push_back(BYTE(g.Data3));
    out.push_back(BYTE(g.Data3 >> 8));
    for (BYTE b : g.Data4) out.push_back(b);
    return out;
}

class RecordTest : public ElementTest
{
protected:
    // The fixed clock is in place before a test body constructs its first element, which is why
    // the expected bytes can name kTime for both the created and the modified time.
    void SetUp() override
    {
        ElementTest::SetUp();
        sources.clock = &FixedClock;
    }

    // An element with most optional parts.
    std::unique_ptr<TestNote> MakeRich()
    {
        auto e = std::make_unique<TestNote>();
        e->SetGuidRaw(MakeGuid(1));
        e->SetCaption("Meeting notes");
        // Byte 1 separates the folder names. The hex escape ends at H because H is no hex digit; a
        // name starting with A to F would be drawn into the escape and would need a split literal.
        e->SetFoldersRaw(std::string("Work\x01Home"));
        // 70000 does not fit in 16 bits, so a layout that narrows coordinates to a WORD cannot
        // bring this rectangle back.
        e->SetRectRaw(RECT{10, -5 + 5, 300, 70000});
        // The two sides of the signed byte range: 128 needs a second byte in the compact form,
        // -128 still fits in one.
        e->SetSavedPosRaw(POINT{128, -128});
        e->SetLinkId(0x0A0B0C0D);
        e->SetAttributesRaw(e->GetAttributes() | Attr::Linked | Attr::Bold | Attr::HotSpot | Attr::Todo);
        e->SetBackgroundColor(3);
        e->SetCaptionColorIndex(5);
        e->SetIcon(7);
        // Called for their effect, with the results dropped: the stamp and the shortcut id have to
        // exist before the round trip tests can compare them.
        e->GetStamp();
        e->GetShortcutId();
        e->SetDeleteLock(true);
        return e;
    }

    // Uses EXPECT throughout, so one run reports each field that differs instead of stopping at
    // the first. The stamp is optional because a copy need not carry its source's stamp.
    static void ExpectSameFields(const CElementData& a, const CElementData& b, bool withStamp)
    {
        EXPECT_EQ(a.GetCaption(), b.GetCaption());
        EXPECT_EQ(a.GetFolders(), b.GetFolders());
        EXPECT_EQ(a.GetRect().left, b.GetRect().left);
        EXPECT_EQ(a.GetRect().top, b.GetRect().top);
        EXPECT_EQ(a.GetRect().right, b.GetRect().right);
        EXPECT_EQ(a.GetRect().bottom, b.GetRect().bottom);
        EXPECT_EQ(a.GetSavedPos().x, b.GetSavedPos().x);
        EXPECT_EQ(a.GetSavedPos().y, b.GetSavedPos().y);
        EXPECT_EQ(a.GetLinkId(), b.GetLinkId());
        EXPECT_EQ(a.GetIcon(), b.GetIcon());
        EXPECT_EQ(a.GetAttributes(), b.GetAttributes());
        EXPECT_EQ(a.GetGuidRaw(), b.GetGuidRaw());
        EXPECT_EQ(a.GetDeleteLockCount(), b.GetDeleteLockCount());
        if (withStamp) {
            EXPECT_EQ(a.GetStampRaw(), b.GetStampRaw());
        }
    }
};

// The sum is 16 for the GUID, 8 for the two times, 10 for layout flags, icon, attributes and
// record flags, and 7 for the rest. This puts the layout flags at offset 24 and the record flags
// at offset 33, offsets that later tests index directly.
TEST_F(RecordTest, DefaultElementCurrentLayoutIsFortyOneBytes)
{
    TestNote e;
    e.SetGuidRaw(MakeGuid(0));
    std::vector<BYTE> expected = GuidBytes(MakeGuid(0));
    AppendDword(expected, kTime);                                         // modified
    AppendDword(expected, kTime);                                         // created
    Append(expected, Bytes({0x02, 0, 0, 0, 0x00, 0x30, 0x30, 0x00, 0x01, 0x00})); // layout, icon, attributes, flags
    // The rectangle is the three bytes 50 14 14: a size byte, then 20 for right and 20 for bottom.
    // Left and top are zero and take no bytes of their own.
    Append(expected, Bytes({0x00, 0x00, 0x00, 0x50, 0x14, 0x14, 0x00}));         // options, caption, rect, folders
    for (int version : {91, 92, 93}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(Write(e, version), expected);
    }
    EXPECT_EQ(expected.size(), 41u);
}

// The fixed part is 16 for the GUID, 12 for three times, 4 for the lock count and the zero word,
// and 6 for icon, attributes and record flags. The record flags therefore stand at offset 37 here,
// against 33 from version 91 on.
TEST_F(RecordTest, VersionNinetyFixedPartIsThirtyEightBytes)
{
    TestNote e;
    e.SetGuidRaw(MakeGuid(0));
    // The lock shows up twice in the bytes: as the count of 1, and as 0x80 in the top attribute
    // byte, which turns the default 0x01 into 0x81.
    e.SetDeleteLock(true);
    std::vector<BYTE> expected = GuidBytes(MakeGuid(0));
    AppendDword(expected, kTime);
    AppendDword(expected, kTime);
    AppendDword(expected, 0);                              // moved-to-bin time, always present
    Append(expected, Bytes({0x01, 0x00, 0x00, 0x00}));     // delete-lock count, zero word
    Append(expected, Bytes({0x00, 0x30, 0x30, 0x00, 0x81, 0x00}));
    Append(expected, Bytes({0x00, 0x00, 0x00, 0x50, 0x14, 0x14, 0x00}));
    EXPECT_EQ(Write(e, 90), expected);

    // Reads the hand-built bytes, not the written ones, so the reader is held to the layout
    // independently of the writer.
    auto back = Read(expected, 90);
    EXPECT_TRUE(back->HasAttr(Attr::DeleteLocked));
    EXPECT_EQ(back->GetDeleteLockCount(), 1);
}

// In this layout two flag DWORDs and a byte come first and the GUID follows them, whereas versions
// 90 and up begin with the GUID. Slots announced by the flags are written even when their value is
// zero, as with the stamp and the moved-to-bin time.
TEST_F(RecordTest, OlderLayoutVersionEightyNine)
{
    TestNote e;
    e.SetGuidRaw(MakeGuid(0));
    std::vector<BYTE> expected;
    AppendDword(expected, 0x00420A80); // H: retain edit, maximised, caption on top, colour 16, changed
    AppendDword(expected, 0x00000222); // O: GUID, stamp slot, moved-to-bin time
    expected.push_back(0x00);          // P
    Append(expected, GuidBytes(MakeGuid(0)));
    Append(expected, Bytes({0x00, 0x50, 0x14, 0x14})); // caption, compact rect
    AppendDword(expected, kTime);                       // modified
    Append(expected, Bytes({0x00, 0x00, 0x00}));        // folders, icon, no sync record
    AppendDword(expected, 0);                           // stamp
    AppendDword(expected, 0);                           // clipboard value
    AppendDword(expected, 0);                           // delete-lock count
    AppendDword(expected, kTime);                       // created
    AppendDword(expected, 0);                           // moved-to-bin time
    EXPECT_EQ(Write(e, 89), expected);
}

TEST_F(RecordTest, OlderLayoutVersionSixty)
{
    TestNote e;
    std::vector<BYTE> expected;
    AppendDword(expected, 0x00420A80);
    AppendDword(expected, 0); // O: no GUID before 82
    AppendDword(expected, 0); // link id
    expected.push_back(0x00); // caption
    // Rectangle and saved position are six full DWORDs here, with no compact form. An element that
    // was never given a position writes -22222 twice. The casts give the braced list a single
    // element type, which the loop needs to deduce it.
    for (uint32_t v : {0u, 0u, 20u, 20u, uint32_t(-22222), uint32_t(-22222)}) AppendDword(expected, v);
    AppendDword(expected, kTime);
    Append(expected, Bytes({0x00, 0x00})); // folders, icon
    EXPECT_EQ(Write(e, 60), expected);

    // A stored caption position of 3 reads as 1.
    expected[1] |= 0x18;
    auto back = Read(expected, 60);
    EXPECT_EQ(back->GetCaptionPosition(), 1);
    // This layout holds one time, so the reader uses the modified time as the created time too.
    EXPECT_EQ(back->GetCreatedTime(), back->GetModifiedTime());
    EXPECT_FALSE(IsNullGuid(back->GetGuidRaw())); // no GUID stored: a new one
}

// The bytes are built by hand because the versions written in these tests go no lower than 49.
// Strings carry a length byte in front, and the coordinates are two bytes each.
TEST_F(RecordTest, OldestLayoutIsRead)
{
    // Low byte first this is the WORD 0x2140, and the colour is found in it as 5 << 6, which is
    // 0x140.
    std::vector<BYTE> bytes = Bytes({0x40, 0x21});                                   // A: colour 5, pinned
    Append(bytes, Bytes({0x02, 'H', 'i'}));                                          // caption
    Append(bytes, Bytes({1, 0, 2, 0, 30, 0, 40, 0, 5, 0, 6, 0}));                    // rect, position
    Append(bytes, Bytes({0x08, 0x04}));                                              // B: read-only, caption left
    AppendDword(bytes, 0x12345678);                                                  // modified
    // Folder names are separated by semicolons here and must come out separated by byte 1, the
    // form used in memory.
    Append(bytes, Bytes({0x05, 'x', ';', 'y', ';', 'z'}));                           // folders
    bytes.push_back(7);                                                              // icon
    auto e = Read(bytes, 45);
    EXPECT_EQ(e->GetCaption(), "Hi");
    EXPECT_EQ(e->GetFolders(), std::string("x\x01y\x01z"));
    EXPECT_EQ(e->GetBackgroundColorIndex(), 5);
    EXPECT_TRUE(e->GetLayoutFlags() & LayoutFlag::PinnedUp);
    EXPECT_TRUE(e->HasAttr(Attr::ReadOnly));
    EXPECT_EQ(e->GetCaptionPosition(), 2);
    EXPECT_EQ(e->GetRect().bottom, 40);
    EXPECT_EQ(e->GetSavedPos().y, 6);
    EXPECT_EQ(e->GetIcon(), 7);
    EXPECT_EQ(e->GetCreatedTime().GetTime(), 0x12345678u);
    EXPECT_TRUE(IsNullGuid(e->GetGuidRaw()));

    // Below 34, A bit 11 stores top and bottom at half scale.
    bytes[1] |= 0x08;
    // The last byte, the icon, is left off for version 33. Top goes from 2 to 4 and bottom from 40
    // to 80.
    auto halves = Read(std::vector<BYTE>(bytes.begin(), bytes.end() - 1), 33);
    EXPECT_EQ(halves->GetRect().top, 4);
    EXPECT_EQ(halves->GetRect().bottom, 80);
}

TEST_F(RecordTest, RoundTripsEveryWrittenVersion)
{
    auto source = MakeRich();
    // The versions lie on both sides of each limit tested below, for example 82 and 75 for the
    // GUID or 52 and 50 for the link id, so each condition is met by some and missed by others. A
    // new limit needs a version on either side added here.
    for (int version : {93, 92, 91, 90, 89, 88, 87, 84, 83, 82, 75, 73, 71, 62, 60, 56, 52, 50, 49}) {
        SCOPED_TRACE(version);
        auto bytes = Write(*source, version);
        auto back = Read(bytes, version);
        EXPECT_EQ(back->GetCaption(), source->GetCaption());
        EXPECT_EQ(back->GetFolders(), source->GetFolders());
        EXPECT_EQ(back->GetBackgroundColorIndex(), 3);
        EXPECT_EQ(back->GetCaptionColorIndex(), 5);
        EXPECT_EQ(back->GetIcon(), 7);
        EXPECT_TRUE(back->IsBold());
        if (version >= 82) {
            EXPECT_EQ(back->GetGuidRaw(), source->GetGuidRaw());
        }
        if (version >= 52) {
            EXPECT_EQ(back->GetLinkId(), source->GetLinkId());
        }
        if (version >= 56) {
            EXPECT_TRUE(back->HasAttr(Attr::HotSpot));
        }
        if (version >= 62) {
            EXPECT_TRUE(back->HasAttr(Attr::Todo));
        }
        if (version >= 73) {
            EXPECT_EQ(back->GetStampRaw(), source->GetStampRaw());
        }
        if (version >= 75) {
            EXPECT_EQ(back->GetShortcutIdRaw(), source->GetShortcutIdRaw());
        }
        if (version >= 87) {
            EXPECT_EQ(back->GetDeleteLockCount(), 1);
        }
        if (version != 49) {
            EXPECT_EQ(back->GetRect().bottom, 70000);
            EXPECT_EQ(back->GetSavedPos().x, 128);
        }
        // From 91 on the record must lose nothing: the fields agree, and writing the read element
        // again gives identical bytes, which also covers parts that ExpectSameFields does not
        // compare.
        if (version >= 91) {
            ExpectSameFields(*source, *back, true);
            EXPECT_EQ(Write(*back, version), bytes);
        }
    }
}

TEST_F(RecordTest, RoundTripKeepsRecycleInfoContextsAndCloneKeys)
{
    TestTopic root;
    TestTopic* topic = root.Add(new TestTopic);
    topic->SetCaption("Projects");
    TestNote* note = topic->Add(new TestNote);
    // Records one entry per level above the note, nearest parent first. The note lies two levels
    // deep, hence the two entries expected below; entry 0 carries the caption and stamp of the
    // topic.
    note->MakeRecycleInfo(nullptr, -1);
    // Selecting context 1 leaves the note with two contexts, 0 and 1.
    note->Context_Select(1, false);
    note->SetExternalFileRaw("/tmp/body.txt", 3);
    note->SetStateBits(State::ExternalInForce, true);
    // Cloning gives the note a clone key to compare. The clone is not added to the tree, so the
    // unique_ptr deletes it, and does so before root because it is declared later.
    std::unique_ptr<CElementData> clone(note->CreateClone());
    ASSERT_TRUE(clone);

    for (int version : {93, 90, 89}) {
        SCOPED_TRACE(version);
        auto back = Read(Write(*note, version), version);
        ASSERT_TRUE(back->GetRecycleInfo());
        ASSERT_EQ(back->GetRecycleInfo()->size(), 2u);
        EXPECT_EQ((*back->GetRecycleInfo())[0].caption, "Projects");
        EXPECT_EQ((*back->GetRecycleInfo())[0].parentStamp, topic->GetStampRaw());
        EXPECT_EQ(back->GetContexts().size(), 2u);
        EXPECT_EQ(back->GetCloneKey(), note->GetCloneKey());
        EXPECT_EQ(back->GetExternalFilePath(), "/tmp/body.txt");
        EXPECT_TRUE(back->HasState(State::ExternalInForce | State::ExternalBodyPending));
    }
}

// Recycle information and contexts are added so that the cuts also fall inside lists of variable
// length. The loop starts with an empty buffer and ends one byte short of the full record; each of
// these prefixes has to throw rather than yield a half-filled element.
TEST_F(RecordTest, CutShortAtEveryByteIsAnError)
{
    auto source = MakeRich();
    source->MakeRecycleInfo(nullptr, -1);
    source->Context_Select(2, false);
    for (int version : {93, 90, 89, 73, 60, 49}) {
        SCOPED_TRACE(version);
        auto bytes = Write(*source, version);
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            std::vector<BYTE> part(bytes.begin(), bytes.begin() + long(cut));
            EXPECT_THROW(Read(part, version), CArchiveException) << "cut at " << cut;
        }
    }
}

TEST_F(RecordTest, HostileCountsDoNotAllocate)
{
    TestNote e;
    e.Context_Select(0, false);
    auto bytes = Write(e, 93);
    // The context count is the WORD before the one context record (6 bytes here).
    ASSERT_GE(bytes.size(), 8u);
    size_t countAt = bytes.size() - 6 - 2;
    // The count becomes 65535, which at 6 bytes a context claims 393210 bytes where 6 remain.
    bytes[countAt] = 0xFF;
    bytes[countAt + 1] = 0xFF;
    EXPECT_THROW(Read(bytes, 93), CArchiveException);
}

// An element must not enter the tickler or attached-object slot, neither itself nor another one.
// Both elements here live on the stack, so a slot that took one and later deleted it would free
// memory that was never allocated.
TEST_F(RecordTest, OwnedSlotsRefuseItems)
{
    TestNote note;
    CElementData other;
    note.AdoptTickler(&note);
    note.AdoptTickler(&other);
    note.SetAttachedObject(&note);
    note.SetAttachedObject(&other);
    EXPECT_EQ(note.GetTickler(), nullptr);
    EXPECT_EQ(note.GetAttachedObject(), nullptr);

    auto* tickler = new CElemTickler;
    tickler->due = CTime(1800000000);
    tickler->moveToTop = 0;
    // The local pointer stays usable in the loop because note holds the tickler and outlives it.
    note.AdoptTickler(tickler);
    for (int version : {93, 83}) {
        SCOPED_TRACE(version);
        std::vector<BYTE> bytes = Write(note, version);
        auto back = Read(bytes, version);
        ASSERT_NE(dynamic_cast<CElemTickler*>(back->GetTickler()), nullptr);
        EXPECT_TRUE(static_cast<CElemTickler*>(back->GetTickler())->IsSameAs(*tickler));

        // The same file with an item's object record where the tickler's stands.
        const std::string name = "CElemTickler";
        auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        ASSERT_NE(at, bytes.end());
        // An object's first record starts with three WORDs before the class name: the new-class
        // tag, the schema and the name length. Stepping back 6 bytes from the name therefore
        // reaches the start of the record.
        const size_t start = size_t(at - bytes.begin()) - 6;
        CMemFile item;
        {
            // The item has to be written in the same version as the record it is placed in. The
            // version is put back to 93 afterwards, and the archive is closed before Detach so
            // that its buffered bytes have reached the file.
            SetWriteVersion(version);
            CArchive ar(&item, CArchive::store);
            ar.WriteObject(&other);
            ar.Close();
            SetWriteVersion(93);
        }
        const std::vector<BYTE> itemRecord = item.Detach();
        std::vector<BYTE> hostile(bytes.begin(), bytes.begin() + long(start));
        Append(hostile, itemRecord);
        // Resumes behind the tickler's record: 6 bytes of header, 12 of class name and the
        // tickler's own data. Everything around the swapped record stays as written, so the
        // exception is due to the item standing there.
        hostile.insert(hostile.end(), bytes.begin() + long(start + 6 + name.size() + CElemTickler::GetArchiveSize()),
                       bytes.end());
        EXPECT_THROW(Read(hostile, version), CArchiveException);
    }
}

TEST_F(RecordTest, CompactRectangleSizes)
{
    // The size is one byte plus what each coordinate needs: nothing for 0, one byte from -128 to
    // 127, two for 128, four for 70000. The last case is thus 1 + 4 + 1 = 6, and the second 1 + 2
    // + 1 + 1 = 5.
    struct Case {
        RECT rect;
        size_t bytes;
    } cases[] = {
        {{0, 0, 20, 20}, 3}, {{128, 0, 20, 20}, 5}, {{-128, 0, 20, 20}, 4}, {{0, 0, 70000, 20}, 6},
    };
    TestNote base;
    // The 3 bytes taken off are the default rectangle 0, 0, 20, 20, which is also the first case.
    const size_t baseSize = Write(base, 93).size() - 3;
    for (const Case& c : cases) {
        TestNote e;
        e.SetRectRaw(c.rect);
        EXPECT_EQ(Write(e, 93).size(), baseSize + c.bytes);
    }
}

TEST_F(RecordTest, MovedToBinTimeOnlyInForeignBin)
{
    TestTopic root, ownBin, otherBin;
    ownBin.typeCode = ET_RECYCLE_BIN;
    otherBin.typeCode = ET_RECYCLE_BIN;
    // Both topics have the bin's type code; what makes otherBin foreign is that the host names
    // ownBin as its Recycle Bin. The 4 extra bytes below are the moved-to-bin time.
    host.recycleBin = &ownBin;
    TestNote* inOwn = ownBin.Add(new TestNote);
    TestNote* inOther = otherBin.Add(new TestNote);
    const size_t plain = Write(*inOwn, 93).size();
    EXPECT_EQ(Write(*inOther, 93).size(), plain + 4);
    EXPECT_TRUE(inOther->GetRecordFlags() & RecFlag::ForeignBin);
    EXPECT_FALSE(inOwn->GetRecordFlags() & RecFlag::ForeignBin);
}

TEST_F(RecordTest, ClipboardCopyWritesContextIdsButNoStamp)
{
    TestNote e;
    e.GetStamp();
    e.SetClipboardValue(0x55);
    auto* ids = new CElementData::CContextIDs;
    auto* record = new CElementData::CContextID;
    record->name = "Work";
    record->EnsureGuid();
    ids->Add(record);
    e.SetContextIDs(ids);

    // Copying mode spans both the write and the read, since each side must use the clipboard form.
    // It is switched off again before the file write further down, where the same element gives
    // the opposite result: a stamp and no context ids.
    SetCopying(1);
    auto bytes = Write(e, 93);
    auto pasted = Read(bytes, 93);
    SetCopying(0);
    EXPECT_EQ(pasted->GetStampRaw(), 0u);
    EXPECT_EQ(pasted->GetClipboardValue(), 0x55u);
    ASSERT_TRUE(pasted->GetContextIDs());
    EXPECT_EQ(pasted->GetContextIDs()->GetAt(0)->name, "Work");
    // This comes after the check for a zero stamp because GetStamp assigns one when there is none.
    // The pasted copy must get a stamp of its own, or two elements would answer to the same one.
    EXPECT_NE(pasted->GetStamp(), e.GetStampRaw());

    auto fileBytes = Write(e, 93);
    auto loaded = Read(fileBytes, 93);
    EXPECT_EQ(loaded->GetStampRaw(), e.GetStampRaw());
    EXPECT_FALSE(loaded->GetContextIDs());
}

// The sync flag is stored in option bit 7 and record flag bit 1 together, and only for an item of
// a handheld Syncbase; another item that carries the flag stores neither, so that a second write
// gives the first write's bytes.
TEST_F(RecordTest, SyncFlagOutsideAHandheldSyncbaseRewritesTheSameBytes)
{
    for (int version : {93, 91, 90}) {
        SCOPED_TRACE(version);
        TestNote e;
        e.SetSyncFlag(true);
        const auto first = Write(e, version);
        // GUID 16, two times 8, layout flags 4, icon 1 and attributes 4 make 33. Version 90 has a
        // third time and a lock count with a zero word where the layout flags stand, which makes
        // 37.
        const size_t recordFlags = version >= 91 ? 33 : 37;
        EXPECT_EQ(first[recordFlags] & 0x02, 0);
        auto back = Read(first, version);
        EXPECT_EQ(Write(*back, version), first);
        EXPECT_TRUE(e.GetSyncFlag()) << "the item keeps its flag";
    }
}

TEST_F(RecordTest, ReadingFixUps)
{
    TestNote e;
    e.SetRectRaw(RECT{-1, 0, 5, 5});
    // The lock attribute is set raw, without a lock count, so the reader has to derive the count
    // of 1 from the attribute.
    e.SetAttributesRaw(e.GetAttributes() | Attr::Template | Attr::DeleteLocked);
    // Being current while it is written is what the record remembers. The pointer is cleared
    // before the read, so that it can end up at the new element through the record alone.
    CElementData::CurrentElement = &e;
    auto bytes = Write(e, 93);
    CElementData::CurrentElement = nullptr;
    auto back = Read(bytes, 93);
    EXPECT_EQ(back->GetRect().right, 20); // a negative coordinate resets the rectangle
    EXPECT_EQ(back->GetDeleteLockCount(), 1);
    EXPECT_EQ(CElementData::CurrentElement, back.get());
    // The source is a template too but was marked raw, so the count of 1 comes from the element
    // that was read. Destroying that element must take back both the count and the current
    // pointer.
    EXPECT_EQ(CElementData::TemplateListCount, 1);
    back.reset();
    EXPECT_EQ(CElementData::CurrentElement, nullptr);
    EXPECT_EQ(CElementData::TemplateListCount, 0);
}

// The file has 16 bits for the count, and 40000 is above the signed limit of 32767, or 0x7FFF. Low
// byte first that gives FF 7F at offsets 26 and 27, the upper half of the DWORD that starts at 24.
TEST_F(RecordTest, WideDeleteLockCountIsClampedOnlyInTheFile)
{
    TestTopic topic;
    for (int i = 0; i < 40000; ++i) topic.AddDeleteLockCount(1);
    EXPECT_EQ(topic.GetDeleteLockCount(), 40000);
    auto bytes = Write(topic, 93);
    EXPECT_EQ(bytes[26], 0xFF); // upper half of the layout flags: 32767
    EXPECT_EQ(bytes[27], 0x7F);
}

TEST_F(RecordTest, ArchiveSizeEstimate)
{
    TestNote e;
    // Comes to 44, while the default element above is written in 41 bytes, so this is an estimate
    // and not the exact size. Of the summands, the first 1 is the empty caption's length byte,
    // which becomes 4 with "abc" for a total of 47.
    EXPECT_EQ(e.GetArchiveSize(), 49 + 1 + 1 + 3 - 12 + 2);
    e.SetCaption("abc");
    EXPECT_EQ(e.GetArchiveSize(), 49 + 4 + 1 + 3 - 12 + 2); // SetChanged dropped the cache
    e.GetStamp();
    // The stamp adds 4 bytes, turning -12 into -8 and the total into 51. The cache is dropped by
    // hand here so that the estimate is worked out again.
    e.ClearSizeCache();
    EXPECT_EQ(e.GetArchiveSize(), 49 + 4 + 1 + 3 - 8 + 2);
}

} // namespace
