/*
 * Checks operations on a note's whole text: counting it, replacing and appending it, sizing it for
 * the archive and saving it to an external file. The statistics and extension checks call free
 * functions and need no fixture. The others run on the note and undo stack of EditTest, to which
 * NoteOps adds a thread context. Readable test strings pass through D, which turns braces and '$'
 * into command bytes and the end marker, and Text() gives the result back in that form.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <unistd.h>

#include "document/DocCmd.h"
#include "document/DocEditSupport.h"
#include "elements/ElemTypes.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/File.h"

namespace {

class NoteOps : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetThreadContext(&m_context);
    }
    void TearDown() override
    {
        // Taken back before the base teardown, the reverse of SetUp; m_context itself lives until
        // the fixture is destroyed.
        SetThreadContext(nullptr);
        EditTest::TearDown();
    }
    CGlobalData m_context;
};

} // namespace

TEST(TextStatistics, WordsParagraphsAndCharacters)
{
    struct Case { const char* text; int64_t paragraphs, words, characters, withSpaces; };
    // Line ends count as no character, and blank paragraphs are skipped. "Hello, world!" and
    // "Again" give 6 + 6 + 5 = 17 characters, 18 with the one space. A tab parts words but is
    // missing from both character counts.
    for (const Case& c : {Case{"Hello, world!\rAgain", 2, 3, 17, 18}, Case{"", 0, 0, 0, 0},
                          Case{"  \r\r  x", 1, 1, 1, 5}, Case{"a\tb", 1, 2, 2, 2}}) {
        const CTextStatistics s = CountTextStatistics(c.text);
        EXPECT_EQ(s.paragraphs, c.paragraphs) << c.text;
        EXPECT_EQ(s.words, c.words) << c.text;
        EXPECT_EQ(s.characters, c.characters) << c.text;
        EXPECT_EQ(s.charactersWithSpaces, c.withSpaces) << c.text;
    }
}

TEST(TextFileExtensions, AreComparedWhole)
{
    for (const char* yes : {"txt", "TXT", "c", "h", "rc", "inl"})
        EXPECT_TRUE(IsTextFileExtension(yes)) << yes;
    // Pieces such as "xt" and joined forms such as "cpp;c" would pass a plain substring search in
    // a list of extensions.
    for (const char* no : {"", "cs", "doc", "t", "xt", "txt;", "cpp;c", "tx"})
        EXPECT_FALSE(IsTextFileExtension(no)) << no;
}

TEST_F(NoteOps, SetTextRepairsStrayCommandBytesAndAddsTheEndMarker)
{
    struct Case { const char* in; bool convert; const char* out; };
    // "\r\n" becomes '\r' either way; a lone '\n' does so only with convert set. An unpaired brace
    // or an inner end marker turns into a space, while a complete command stays.
    for (const Case& c : {Case{"a\r\nb\nc", false, "a\rb\nc$"}, Case{"a\r\nb\nc", true, "a\rb\rc$"},
                          Case{"x{y", false, "x y$"}, Case{"x}y", false, "x y$"}, Case{"{a{F-}", false, " a{F-}$"},
                          Case{"end$", false, "end$"}, Case{"a$b", false, "a b$"}, Case{"", false, "$"}}) {
        doc.SetText(D(c.in), c.convert);
        EXPECT_EQ(doc.Text(), c.out) << c.in;
    }
    // A NUL of received mail or an imported file is no byte of a note.
    doc.SetText(std::string("A\0B\0", 4), false);
    EXPECT_EQ(doc.Text(), "A B $");
    doc.SetText("ab", false);
    doc.AppendText("c\r\nd\ne");
    // Appending converts a lone '\n' too, and the end marker moves behind the new text.
    EXPECT_EQ(doc.Text(), "abc\rd\re$");
    doc.ClearText();
    EXPECT_EQ(doc.Text(), "$");
}

TEST_F(NoteOps, TheArchiveSizeWaitsForABusyLockInsteadOfAnsweringZero)
{
    doc.SetRaw(std::string(1000, 'x') + "\x17", 0);
    std::promise<void> locked;
    std::thread holder([&] {
        doc.Lock(-1);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        doc.Unlock(true);
    });
    // Makes sure the other thread holds the lock before the size is asked for.
    locked.get_future().wait();
    const int32_t size = doc.GetArchiveSize();
    holder.join();
    EXPECT_GT(size, 1000);
    // Without the cached value the size is worked out anew, now with the lock free, and must agree
    // with the one that had to wait.
    doc.ClearSizeCache();
    EXPECT_EQ(doc.GetArchiveSize(), size);
}

TEST_F(NoteOps, AnExternalTextFileIsWrittenOnlyForWholeTextExtensions)
{
    // A writable array, because mkdtemp fills in the X characters in place.
    char pattern[] = "/tmp/kv-external-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    doc.SetRaw(D("line one\rline two$"), 0);
    doc.SetExternalFileRaw(folder + "/unread.txt", 254);
    EXPECT_FALSE(doc.SaveExternalFile()); // the body was never read from the file
    doc.SetStateBits(State::ExternalOpen, true);
    struct Case { const char* name; int type; bool written; };
    // Type 254 leaves the decision to the extension, so "c.cs" is refused although "b.c" passes.
    // Type 0 is written even as "e.any", and type 7 is not.
    for (const Case& c : {Case{"a.txt", 254, true}, Case{"b.c", 254, true}, Case{"c.cs", 254, false},
                          Case{"d.doc", 254, false}, Case{"e.any", 0, true}, Case{"f.rtf", 7, false}}) {
        const std::string path = folder + "/" + c.name;
        doc.SetExternalFileRaw(path, static_cast<uint8_t>(c.type));
        EXPECT_EQ(doc.SaveExternalFile(), c.written) << c.name;
        std::string bytes;
        // ReadWholeFile answers 0 on success, so a refused save must also leave no file behind.
        EXPECT_EQ(ReadWholeFile(path, bytes) == 0, c.written) << c.name;
        if (c.written) {
            EXPECT_NE(bytes.find("line one"), std::string::npos) << c.name;
        }
    }
    doc.SetStateBits(State::ExternalOpen, false);
    doc.SetExternalFileRaw("", 0);
    DeleteFolderTree(folder);
}
