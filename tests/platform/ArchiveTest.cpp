/*
 * Stores values through a CArchive into memory, compares the bytes with hand-written ones, and
 * loads them back. Store and Load run one archive each over a callback, and ArchiveCause turns a
 * failed load into its cause code. The small CObject classes supply object records: ObjectScene
 * writes a fixed sequence and LoadedScene reads it in the same order, so a change to either must
 * be matched in the other and in kSceneBytes. In those records classes and objects share one
 * numbering, which starts at 1 and follows the order of first appearance.
 */
#include "platform/Archive.h"
#include "platform/CompactInt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

using Bytes = std::vector<BYTE>;

// The inner scope ends the archive before Detach takes the bytes, and Close has by then pushed out
// what was still in the buffer.
Bytes Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        // A buffer of 256 bytes is small enough that the long strings and the 100000-byte block
        // run past its end.
        CArchive ar(&file, CArchive::store, 256);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// Bytes that the callback leaves unread raise nothing here, so a test that cares must check
// GetBytesLeft itself.
void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load, 256);
    read(ar);
}

// Returns none when reading succeeds, so damaged input that loads without complaint fails the
// comparison too. An exception of another type, such as std::bad_alloc, passes through and fails
// the test.
int ArchiveCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Load(bytes, read);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

// Abstract: registered with a name and schema 1, yet it cannot be created from a stream or by
// name. It serves as the base class in the kind checks.
class CShape : public CObject {
    KV_DECLARE_SERIAL(CShape)
};
KV_IMPLEMENT_SERIAL_ABSTRACT(CShape, CObject, 1)

class CCircle : public CShape {
    KV_DECLARE_SERIAL(CCircle)
public:
    void Serialize(CArchive& ar) override {
        // The radius is the whole content of a circle, four bytes low byte first: 7 is stored as
        // 07 00 00 00.
        if (ar.IsStoring()) ar << radius; else ar >> radius;
    }
    DWORD radius = 0;
};
KV_IMPLEMENT_SERIAL(CCircle, CShape, 1)

// Refers to another object without owning it.
class CBox : public CObject {
    KV_DECLARE_SERIAL(CBox)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            // Content that the archive has already stored becomes a two-byte reference; new
            // content is written in full, nested inside the box's record and before the label.
            ar.WriteObject(content);
            ar << label;
        } else {
            // Must keep the order of the storing branch. For a reference this is the pointer the
            // archive loaded earlier, and as the box never deletes it, the caller has to own it by
            // another way.
            content = ar.ReadObject();
            ar >> label;
        }
    }
    CObject* content = nullptr;
    std::string label;
};
// Schema 0, unlike the circle's 1, shows as the word after the new-class tag: FF FF, 00 00, 04 00,
// CBox.
KV_IMPLEMENT_SERIAL(CBox, CObject, 0)

TEST(ArchiveTest, FixedWidthValuesAreLittleEndian) {
    Bytes bytes = Store([](CArchive& ar) {
        // The casts select the operator and so the number of bytes written.
        ar << BYTE(0x01) << WORD(0x0203) << DWORD(0x04050607) << int8_t(-1) << int16_t(-2) << int32_t(-3)
           << int64_t(0x0102030405060708) << 1.0f << 1.0 << true << false;
    });
    // Negative numbers are two's complement, so int16_t(-2) is FE FF. 1.0f is 0x3F800000 and 1.0
    // is 0x3FF0000000000000, which puts their non-zero bytes last; a bool takes one byte.
    Bytes expected = {0x01, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF,
                      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F,
                      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x01, 0x00};
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        BYTE b; WORD w; DWORD d; int8_t c; int16_t s; int32_t i; int64_t q; float f; double g; bool t, u;
        ar >> b >> w >> d >> c >> s >> i >> q >> f >> g >> t >> u;
        EXPECT_EQ(d, 0x04050607u);
        EXPECT_EQ(s, -2);
        EXPECT_EQ(q, 0x0102030405060708);
        EXPECT_EQ(g, 1.0);
        EXPECT_TRUE(t);
        EXPECT_FALSE(u);
        // Nothing left over shows that the readers use the same widths as the writers.
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
}

struct StringCase {
    size_t length;
    // The length bytes expected in front of the characters.
    Bytes prefix;
};

// A length below 0xFF takes one byte. From there FF and a word follow, up to 0xFFFD. 0xFFFE cannot
// use the word, since FF FE FF is the marker of wide strings, so it moves on to FF, FFFF and a
// DWORD: seven bytes of prefix.
TEST(ArchiveTest, StringLengthsAtEveryBoundary) {
    const StringCase cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // A running alphabet reveals shifted or lost characters, which a string of equal letters
        // would hide.
        for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
        Bytes bytes = Store([&](CArchive& ar) { ar << text; });
        // Must stop the test on failure, because the next line takes iterators as far as the
        // prefix length.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), ArchiveStringSize(text));
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), text); });
    }
}

// The count after the marker is in UTF-16 units, not bytes: 02 is followed by four bytes. U+0416
// becomes C6 in 1251.
TEST(ArchiveTest, WideStringsAreReadIntoTheCodePage) {
    // "aЖ" in UTF-16 behind the wide marker; the tests run with code page 1251.
    Bytes bytes = {0xFF, 0xFE, 0xFF, 0x02, 'a', 0x00, 0x16, 0x04};
    Load(bytes, [](CArchive& ar) { EXPECT_EQ(ar.ReadString(), "a\xC6"); });
    // The marker is followed by the same length forms as in a narrow string: here FF and the word
    // 0x0001, for one unit.
    Bytes longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'z', 0x00};
    Load(longForm, [](CArchive& ar) { EXPECT_EQ(ar.ReadString(), "z"); });
}

// A count is a word, with FFFF as the escape to a DWORD. The count 0xFFFF therefore needs the long
// form itself and takes six bytes, while 0xFFFE still takes two.
TEST(ArchiveTest, CountsAtTheirBoundary) {
    const std::pair<DWORD, Bytes> cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
    };
    for (const auto& [count, expected] : cases) {
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(count); });
        EXPECT_EQ(bytes, expected) << count;
        EXPECT_EQ(bytes.size(), static_cast<size_t>(ArchiveCountSize(count)));
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), count); });
    }
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Leaves out the terminating zero: a class record gives the length of the name in the word before
// it.
Bytes Name(const char* name) { return Bytes(name, name + strlen(name)); }

// Two circles (one written twice), null, and a box holding the second circle.
struct ObjectScene {
    CCircle a, b;
    CBox box;
    ObjectScene() {
        a.radius = 7;
        b.radius = 0x01020304;
        // Points into this same scene, so a copied scene would have a box that refers to the
        // circle of the original.
        box.content = &b;
        box.label = "hi";
    }
    void Write(CArchive& ar) const {
        // The second &a has to come out as a reference to the first record, not as another circle.
        ar << static_cast<const CObject*>(&a) << static_cast<const CObject*>(&b) << static_cast<const CObject*>(&a);
        ar.WriteObject(nullptr);
        ar.WriteObject(&box);
    }
};

// FF FF opens a new class: schema word, name length word, name, then the object's own data. A
// known class is its index with the top bit set (01 80), a known object its bare index (02 00),
// and null is 0.
const Bytes kSceneBytes = Concat({
    {0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}, Name("CCircle"), {0x07, 0x00, 0x00, 0x00},  // class 1, object 2
    {0x01, 0x80, 0x04, 0x03, 0x02, 0x01},                                           // class ref, object 3
    {0x02, 0x00},                                                                   // object 2 again
    {0x00, 0x00},                                                                   // null
    {0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00}, Name("CBox"),                              // class 4, object 5
    {0x03, 0x00, 0x02, 'h', 'i'},                                                   // content: object 3
});

// Reads the scene, owning whatever it made even when reading fails half-way.
struct LoadedScene {
    // Keeps the results in reading order, with the repeated pointer and the null; owned holds each
    // object once.
    std::vector<CObject*> read;
    std::set<std::unique_ptr<CObject>> owned;
    void Read(CArchive& ar) {
        // Five is the number of records that ObjectScene::Write makes at the top level; the box's
        // content is read by the box.
        for (int i = 0; i < 5; ++i) {
            CObject* ob = ar.ReadObject();
            read.push_back(ob);
            // The first circle comes back twice. Calling emplace again would build a second owner,
            // and when the set turned that away, its destructor would delete the circle still in
            // use.
            if (ob && std::none_of(owned.begin(), owned.end(), [&](auto& p) { return p.get() == ob; }))
                owned.emplace(ob);
        }
    }
};

TEST(ArchiveTest, ObjectRecordsWithRepeatedClassesAndObjects) {
    ObjectScene scene;
    Bytes bytes = Store([&](CArchive& ar) { scene.Write(ar); });
    EXPECT_EQ(bytes, kSceneBytes);

    LoadedScene loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Read(ar); });
    ASSERT_EQ(loaded.read.size(), 5u);
    auto* a = dynamic_cast<CCircle*>(loaded.read[0]);
    auto* b = dynamic_cast<CCircle*>(loaded.read[1]);
    auto* box = dynamic_cast<CBox*>(loaded.read[4]);
    ASSERT_TRUE(a && b && box);
    EXPECT_EQ(a->radius, 7u);
    EXPECT_EQ(b->radius, 0x01020304u);
    // Compares pointers, not values: the reference must lead back to the object already loaded.
    EXPECT_EQ(loaded.read[2], a);
    EXPECT_EQ(loaded.read[3], nullptr);
    EXPECT_EQ(box->content, b);
    EXPECT_EQ(box->label, "hi");
}

// A two-byte tag has 15 bits for the index, and 0x7FFF is taken as the sign that a DWORD follows.
// The circles use up the short indexes, so the box class and the boxes need the long form.
TEST(ArchiveTest, BigIndexesUseTheBigObjectTag) {
    std::vector<CCircle> circles(0x7FFF);  // class 1, circles 2 .. 0x8000
    CBox first, second;                     // class 0x8001, boxes 0x8002 and 0x8003
    Bytes bytes = Store([&](CArchive& ar) {
        for (const auto& c : circles) ar.WriteObject(&c);
        ar.WriteObject(&first);
        ar.WriteObject(&second);
        ar.WriteObject(&first);
    });
    // In the DWORD the top bit again marks a class: 01 80 00 80 is 0x80008001, class 0x8001, and
    // 02 80 00 00 is object 0x8002. An empty box is a null reference (00 00) and an empty string
    // (00).
    const Bytes tail = Concat({
        {0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00}, Name("CBox"), {0x00, 0x00, 0x00},  // new class, empty box
        {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}, {0x00, 0x00, 0x00},                 // big class reference
        {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00},                                     // big object reference
    });
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - tail.size(), bytes.end()), tail);

    std::vector<std::unique_ptr<CObject>> owned;
    Load(bytes, [&](CArchive& ar) {
        // Stops before the last record, which returns the first box again; wrapping that in a
        // second unique_ptr would delete it twice.
        for (size_t i = 0; i < circles.size() + 2; ++i) owned.emplace_back(ar.ReadObject());
        EXPECT_EQ(ar.ReadObject(), owned[circles.size()].get());
        EXPECT_TRUE(owned.back()->IsKindOf(KV_RUNTIME_CLASS(CBox)));
    });
}

TEST(ArchiveTest, EveryCutOfASmallRecordRaisesEndOfFile) {
    ObjectScene scene;
    const Bytes full = Store([&](CArchive& ar) {
        // Takes 303 bytes with its prefix, more than the 256-byte buffer, so cuts fall on both
        // sides of a refill.
        ar << std::string(300, 'q');
        ar.WriteCount(0x10000);
        int v[4] = {0, 200, -129, 70000};
        ArchiveCompactQuad(ar, v[0], v[1], v[2], v[3]);
        scene.Write(ar);
    });
    // The full length is left out, as it would load and give none.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Lives outside the callback's try block, so the objects read before the cut are still
        // freed after the exception.
        LoadedScene loaded;
        Bytes part(full.begin(), full.begin() + cut);
        EXPECT_EQ(ArchiveCause(part, [&](CArchive& ar) {
                      ar.ReadString();
                      ar.ReadCount();
                      int v[4];
                      ArchiveCompactQuad(ar, v[0], v[1], v[2], v[3]);
                      loaded.Read(ar);
                  }),
                  CArchiveException::endOfFile);
    }
}

// The first case claims 16 characters and has two; the second claims 0xFFFFFFFE and has one. The
// length must be held against the remaining data first: an attempt to allocate it could end in
// std::bad_alloc, which ArchiveCause does not catch.
TEST(ArchiveTest, LengthsBeyondTheDataFailBeforeAllocating) {
    const Bytes cases[] = {
        {0x10, 'a', 'b'},
        {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'},                                // ~4 GB
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // 64-bit length
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},                 // wide, ~4 G chars
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(ArchiveCause(bytes, [](CArchive& ar) { ar.ReadString(); }), CArchiveException::endOfFile);
}

TEST(ArchiveTest, DamagedObjectRecordsRaiseTheirCause) {
    // A sound record that defines class 1 and object 2. Cases that begin with it pass the first
    // read and fail in the second, where 01 00 asks for an object at the class's index and 02 80
    // for a class at the circle's.
    const Bytes circleClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}, Name("CCircle"), {1, 0, 0, 0}});
    // CShape with schema 0 gives badSchema but with its own schema 1 badClass, so the schema is
    // compared before the class is asked for an object.
    const std::pair<Bytes, int> cases[] = {
        {{0x05, 0x80}, CArchiveException::badIndex},                              // class never read
        {{0x00, 0x80}, CArchiveException::badIndex},
        {{0x09, 0x00}, CArchiveException::badIndex},                              // object never read
        {Concat({circleClass, {0x01, 0x00}}), CArchiveException::badIndex},        // a class used as object
        {Concat({circleClass, {0x02, 0x80}}), CArchiveException::badIndex},        // an object used as class
        {{0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80}, CArchiveException::badIndex},
        {Concat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Name("CNoSuch")}), CArchiveException::badClass},
        {Concat({{0xFF, 0xFF, 0x00, 0x00, 0x06, 0x00}, Name("CShape")}), CArchiveException::badSchema},
        {Concat({{0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}, Name("CShape")}), CArchiveException::badClass},  // abstract
        {Concat({{0xFF, 0xFF, 0x01, 0x00, 0xC8, 0x00}, Bytes(200, 'C')}), CArchiveException::badClass},
        {Concat({{0xFF, 0xFF, 0x02, 0x00, 0x07, 0x00}, Name("CCircle"), {1, 0, 0, 0}}), CArchiveException::badSchema},
    };
    for (const auto& [bytes, cause] : cases) {
        std::unique_ptr<CObject> first;
        EXPECT_EQ(ArchiveCause(bytes, [&](CArchive& ar) {
                      first.reset(ar.ReadObject());
                      std::unique_ptr<CObject> second(ar.ReadObject());
                  }),
                  cause);
    }
}

TEST(ArchiveTest, RequestedClassIsEnforced) {
    ObjectScene scene;
    Bytes bytes = Store([&](CArchive& ar) { scene.Write(ar); });
    Load(bytes, [](CArchive& ar) {
        // A request for a base class accepts a derived object; the next record, also a circle,
        // must be refused as a box.
        std::unique_ptr<CObject> circle(ar.ReadObject(KV_RUNTIME_CLASS(CShape)));
        EXPECT_TRUE(circle->IsKindOf(KV_RUNTIME_CLASS(CCircle)));
        try {
            std::unique_ptr<CObject> wrong(ar.ReadObject(KV_RUNTIME_CLASS(CBox)));
            ADD_FAILURE() << "a circle was taken for a box";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        }
    });
}

TEST(ArchiveTest, ObjectWhoseContentIsCutIsDestroyed) {
    // The box's content is cut short: the half-read box and circle must not leak (LeakSanitizer).
    CCircle circle;
    CBox box;
    box.content = &circle;
    Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&box); });
    // Takes away the label's length byte and the last two bytes of the radius, so reading fails in
    // the innermost object while both are under construction.
    bytes.resize(bytes.size() - 3);
    EXPECT_EQ(ArchiveCause(bytes, [](CArchive& ar) { ar.ReadObject(); }), CArchiveException::endOfFile);
}

TEST(ArchiveTest, RuntimeClassRegistryCreatesByName) {
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CCircle"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRuntimeClass(), KV_RUNTIME_CLASS(CCircle));
    EXPECT_TRUE(made->IsKindOf(KV_RUNTIME_CLASS(CShape)));
    EXPECT_FALSE(made->IsKindOf(KV_RUNTIME_CLASS(CBox)));
    // An abstract class is registered but has no way to create an object, which gives null, not an
    // exception.
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuch"), nullptr);
}

// The archive reads ahead into its buffer, so Close must move the file back to just behind the
// WORD: position 2, where the next byte is 3.
TEST(ArchiveTest, LoadingGivesUnreadBytesBackToTheFile) {
    Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CMemFile file(bytes.data(), bytes.size());
    {
        CArchive ar(&file, CArchive::load);
        WORD w;
        ar >> w;
        EXPECT_EQ(ar.GetBytesLeft(), 8u);
        // Asking for exactly what is left passes; one byte more throws, without anything being
        // read.
        EXPECT_NO_THROW(ar.EnsureAvailable(8));
        EXPECT_THROW(ar.EnsureAvailable(9), CArchiveException);
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 2u);
    BYTE next = 0;
    file.Read(&next, 1);
    EXPECT_EQ(next, 3);
}

// The single bytes on either side show that the order holds: the buffered 9 must reach the file
// before the big block, and the 8 after it.
TEST(ArchiveTest, LargeRawBlocksPassTheBuffer) {
    Bytes block(100000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
    Bytes bytes = Store([&](CArchive& ar) {
        ar << BYTE(9);
        ar.Write(block.data(), block.size());
        ar << BYTE(8);
    });
    ASSERT_EQ(bytes.size(), block.size() + 2);
    Load(bytes, [&](CArchive& ar) {
        BYTE first, last;
        Bytes back(block.size());
        ar >> first;
        EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
        ar >> last;
        EXPECT_EQ(back, block);
        EXPECT_EQ(last, 8);
        // At the end of the data Read returns a count of 0, whereas the typed readers raise
        // endOfFile.
        EXPECT_EQ(ar.Read(back.data(), 10), 0u);
    });
}

}  // namespace
