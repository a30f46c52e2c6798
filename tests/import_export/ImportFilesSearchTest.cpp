// The import-files dialog's model on temporary folders: the folder tree's listing and path walk,
// the sorted arrays, the searches by mask (links, loops, unreadable folders, stops), the mask
// history, the caption and the settings.
#include "import_export/ImportFilesSearch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "foundation/IniFile.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh folder and deletes it with everything below when it goes out of scope. Tests that
// also hold a CImportSearch declare the tree first, so the folder is destroyed after the search
// object.
class CTempTree
{
public:
    CTempTree()
    {
        // mkdtemp writes the real name over the six X in place, which is why the pattern is a
        // writable string and is itself the result. On failure the root is empty.
        std::string pattern = (fs::temp_directory_path() / "kv-search-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data()) ? pattern : "";
    }
    ~CTempTree()
    {
        std::error_code error;
        // A folder whose permissions a test took away could not be listed and emptied, so the
        // owner's rights are given back first. An entry is handled before the iterator steps down
        // into it, so the rights are there in time. Links are skipped because changing permissions
        // follows a link to its target.
        for (auto& entry : fs::recursive_directory_iterator(m_root, fs::directory_options::skip_permission_denied,
                                                            error))
            if (entry.is_directory(error) && !entry.is_symlink(error))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_root, error);
    }
    const std::string& Root() const { return m_root; }
    // Makes any missing parent folders, replaces the text of a file already there and returns the
    // full path.
    std::string File(const std::string& relative, const std::string& text = "x")
    {
        const fs::path path = fs::path(m_root) / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    std::string Folder(const std::string& relative)
    {
        // create_directories accepts a folder that exists already, so calling this after File has
        // made the same folder does no harm.
        const fs::path path = fs::path(m_root) / relative;
        fs::create_directories(path);
        return path.string();
    }

private:
    std::string m_root;
};

// The found paths relative to the root, sorted unless ordered is asked.
std::vector<std::string> Search(const std::string& root, const std::string& mask, bool recursive)
{
    // The paths stay in the order in which they were reported. A test that compares a whole set
    // passes them through Sorted, and the test of folder order uses them as they are.
    std::vector<std::string> found;
    const std::atomic<bool> stop{false};
    // The stop flag stays false, so the search runs to its end. Reported paths begin with the
    // root, and cutting root.size() + 1 characters also removes the slash: root "/tmp/t" and path
    // "/tmp/t/sub/d.txt" give "sub/d.txt".
    SearchFilesByMask(root + "/" + mask, recursive, stop,
                      [&](const std::string& path) { found.push_back(path.substr(root.size() + 1)); });
    return found;
}

// Plain byte order, in which capitals come before small letters. Expected lists must therefore
// have "B.TXT" before "a.txt".
std::vector<std::string> Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

TEST(SortedArray, SortsRangesWithItsCallback)
{
    struct Case
    {
        std::vector<std::string> items;
        // Both ends are included, and a last of -1 means the end of the array. With 1 and 4 on z y
        // c b a x the elements y c b a are sorted, while z and x stay where they are.
        int first, last;
        std::vector<std::string> sorted;
    };
    const std::vector<Case> cases = {
        {{}, 0, -1, {}},
        {{"b"}, 0, -1, {"b"}},
        {{"b", "A"}, 0, -1, {"A", "b"}},
        {{"a", "B"}, 0, -1, {"a", "B"}},
        {{"delta", "Alpha", "charlie", "bravo", "alpha", "Echo", "b"}, 0, -1,
         {"Alpha", "alpha", "b", "bravo", "charlie", "delta", "Echo"}},
        {{"z", "y", "c", "b", "a", "x"}, 1, 4, {"z", "a", "b", "c", "y", "x"}},
        {{"3", "1", "2", "1", "3", "2", "1"}, 0, -1, {"1", "1", "1", "2", "2", "3", "3"}},
    };
    for (const Case& test : cases) {
        CSortedArray array;
        array.assign(test.items.begin(), test.items.end());
        array.SetCompareFunction(&CompareNoCase);
        array.Sort(test.first, test.last);
        std::vector<std::string> got(array.begin(), array.end());
        // Equal texts keep no order among themselves: compare them folded.
        ASSERT_EQ(got.size(), test.sorted.size());
        // Comparing to 0 with the same folding accepts "Alpha" and "alpha" in either order, as the
        // sort is free to swap them.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(CompareNoCase(got[i], test.sorted[i]), 0) << ::testing::PrintToString(got);
    }
    // 7919 and 5000 share no factor, so the products modulo 5000 give every number from 0 to 4999
    // once, well mixed: 0, 2919, 838 and so on. After sorting, the element at index i must
    // therefore be i itself.
    CSortedArray large;
    for (int i = 0; i < 5000; ++i)
        large.push_back(std::to_string((i * 7919) % 5000));
    // Compares by value, not by text, where "10" would come before "9". The result is right only
    // if the sort relies on this callback alone.
    large.SetCompareFunction([](const std::string& a, const std::string& b) { return std::stoi(a) - std::stoi(b); });
    large.Sort();
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(large[size_t(i)], std::to_string(i));
}

TEST(ImportMask, MatchesWithoutCaseAndWindowsStars)
{
    struct Case
    {
        const char* mask;
        const char* name;
        bool matches;
    };
    // A closing ".*" also accepts a name without a dot, so "*.*" finds README and "a.*" finds "a",
    // but "a.*" does not find "ab". The mask has to cover the whole name, hence "*.doc" refuses
    // "a.docx". An empty mask matches, and brackets stand for one character out of a set.
    const Case cases[] = {
        {"*.TXT", "a.txt", true}, {"*.txt", "A.TXT", true},  {"?.txt", "a.txt", true},  {"?.txt", "ab.txt", false},
        {"*.*", "README", true},  {"*.*", ".hidden", true},  {"", "x", true},           {"a.*", "a", true},
        {"a.*", "a.doc", true},   {"a.*", "ab", false},      {"*.doc", "a.docx", false}, {"[ab]*", "b1", true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MaskMatches(test.mask, test.name), test.matches) << test.mask << " " << test.name;
}

TEST(ImportSearch, FindsFilesByMaskFolderBeforeSubfolders)
{
    CTempTree tree;
    tree.File("a.txt");
    tree.File("B.TXT");
    tree.File("c.rtf");
    tree.File("sub/d.txt");
    tree.File("sub/deeper/e.Txt");
    tree.File("other/f.txt");
    tree.Folder("folder.txt"); // a folder is never found
    struct Case
    {
        const char* mask;
        bool recursive;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"*.TXT", false, {"B.TXT", "a.txt"}},
        {"*.txt", true, {"B.TXT", "a.txt", "other/f.txt", "sub/d.txt", "sub/deeper/e.Txt"}},
        {"?.rtf", true, {"c.rtf"}},
        {"*.*", false, {"B.TXT", "a.txt", "c.rtf"}},
        {"sub/*.txt", false, {"sub/d.txt"}},
        {"*.doc", true, {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Sorted(Search(tree.Root(), test.mask, test.recursive)), test.found) << test.mask;

    // Every file of a folder comes before those of its subfolders.
    const std::vector<std::string> order = Search(tree.Root(), "*.txt", true);
    // Gives the position in the reported order. A name that was not found gives order.size(),
    // which would pass as the later one of a pair; the recursive "*.txt" case above checks that
    // all the names are there.
    const auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    // Just parent before child is checked. The order of files within one folder, or between sister
    // folders, is left open.
    EXPECT_LT(at("a.txt"), at("sub/d.txt"));
    EXPECT_LT(at("B.TXT"), at("sub/d.txt"));
    EXPECT_LT(at("sub/d.txt"), at("sub/deeper/e.Txt"));
}

TEST(ImportSearch, LinksToFoldersAreNotFollowedAndNoFolderIsEnteredTwice)
{
    CTempTree tree;
    tree.File("a/one.txt");
    tree.File("b/two.txt");
    const std::string target = tree.File("outside/three.txt");
    // This link leads back to the folder that holds it. Following it would report one.txt again as
    // loop/one.txt, and so on without end.
    fs::create_directory_symlink(tree.Root() + "/a", tree.Root() + "/a/loop");
    fs::create_directory_symlink(tree.Root() + "/outside", tree.Root() + "/b/away");
    // A link to a file counts as a file and is reported under the link's own name, even though its
    // target lies outside the searched folder. The dangling link below has nothing behind it and
    // must not appear.
    fs::create_symlink(target, tree.Root() + "/b/link.txt");
    fs::create_symlink(tree.Root() + "/missing.txt", tree.Root() + "/b/dangling.txt");
    EXPECT_EQ(Sorted(Search(tree.Root() + "/a", "*.txt", true)), (std::vector<std::string>{"one.txt"}));
    EXPECT_EQ(Sorted(Search(tree.Root() + "/b", "*.txt", true)), (std::vector<std::string>{"link.txt", "two.txt"}));
    // From the top each file is found once, the linked folders not entered.
    EXPECT_EQ(Sorted(Search(tree.Root(), "*.txt", true)),
              (std::vector<std::string>{"a/one.txt", "b/link.txt", "b/two.txt", "outside/three.txt"}));
}

// Runs the search as user nobody, for whom a folder without permissions is unreadable.
std::vector<std::string> SearchAsNobody(const std::string& root, const std::string& mask)
{
    // The pipe carries the result back, since what the child stores in its own memory is not seen
    // by the parent.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {"<no pipe>"};
    // The user is changed in a child process because a root process that gives up its user id this
    // way cannot take it back, and the later tests have to run as before.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Root may read a folder whatever its permission bits say, so root has to step down first.
        // The group goes before the user, as after setuid the process would no longer have the
        // right to change its group. A run as an ordinary user keeps that user, who is shut out
        // just the same.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        std::string out;
        for (const std::string& path : Search(root, mask, true))
            out += path + "\n";
        // One write has to take the whole text, and a short one becomes exit code 3. _exit leaves
        // without running the exit handlers and buffer flushes that belong to the parent's copy of
        // the test program.
        const ssize_t written = ::write(pipeEnds[1], out.data(), out.size());
        ::_exit(written == ssize_t(out.size()) ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    // read returns 0 once no write end is open, which is why the parent has closed its own copy.
    // Reading comes before waitpid: a child with more text than the pipe holds would otherwise
    // wait for a reader while the parent waits for the child.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The texts in angle brackets match no expected list, so a failure of the helper shows up as a
    // failed comparison that names its cause.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"<child failed>"};
    std::vector<std::string> lines;
    // Each path ends with a newline, so "open/a.txt\nz.txt\n" gives two lines and no empty one at
    // the end.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return Sorted(lines);
}

TEST(ImportSearch, AnUnreadableFolderIsLeftOutAndTheOthersAreSearched)
{
    CTempTree tree;
    tree.File("open/a.txt");
    tree.File("closed/b.txt");
    tree.File("z.txt");
    // mkdtemp makes a folder that just its owner may enter, so nobody could not even reach the
    // root. The modes are set outright here so that the result does not depend on the umask.
    fs::permissions(tree.Root(), fs::perms(0755));
    fs::permissions(tree.Root() + "/open", fs::perms(0755));
    for (const char* file : {"/open/a.txt", "/z.txt"})
        fs::permissions(tree.Root() + file, fs::perms(0644));
    // Comes last, as nothing could be created in the folder afterwards by an ordinary user. The
    // tree's destructor gives the rights back.
    fs::permissions(tree.Root() + "/closed", fs::perms::none);
    EXPECT_EQ(SearchAsNobody(tree.Root(), "*.txt"), (std::vector<std::string>{"open/a.txt", "z.txt"}));
}

TEST(ImportSearch, ANewSearchListsOnlyItsOwnFilesAndStopsTheOldOne)
{
    CTempTree tree;
    // 200 folders of 20 files make the 4000 that are counted at the end, and enough work that the
    // second launch is likely to come while the first is still running.
    for (int folder = 0; folder < 200; ++folder)
        for (int file = 0; file < 20; ++file)
            tree.File("big/f" + std::to_string(folder) + "/n" + std::to_string(file) + ".txt");
    tree.File("small/one.txt");
    tree.File("small/two.txt");

    CImportSearch search;
    // Atomic because the end callback may run on another thread than the one that reads the count.
    std::atomic<int> ends{0};
    search.Launch(tree.Root() + "/big/*.txt", true, [&] { ++ends; });
    EXPECT_FALSE(search.IsIdle());
    std::vector<std::string> found;
    bool ended = false;
    // The folder changes while the big search runs.
    search.Launch(tree.Root() + "/small/*.txt", true, [&] { ++ends; });
    // Results may arrive in several portions, so they are gathered until the end is told. Any file
    // from big among them would make the comparison below fail, since a new launch has to discard
    // what the old search had already found.
    while (!ended) {
        std::vector<std::string> more;
        ASSERT_TRUE(search.Drain(more, ended, std::chrono::milliseconds(100)));
        found.insert(found.end(), more.begin(), more.end());
    }
    EXPECT_EQ(Sorted(found), (std::vector<std::string>{tree.Root() + "/small/one.txt", tree.Root() + "/small/two.txt"}));
    EXPECT_TRUE(search.IsIdle());
    // Only the search that was not stopped told of its end.
    EXPECT_EQ(ends.load(), 1);

    // A whole search drains completely.
    search.Launch(tree.Root() + "/big/*.TXT", true, [&] { ++ends; });
    found.clear();
    // A round that brings nothing within its wait is simply repeated here, while the loop above
    // insists that every drain succeeds.
    for (ended = false; !ended;) {
        std::vector<std::string> more;
        if (search.Drain(more, ended, std::chrono::milliseconds(100)))
            found.insert(found.end(), more.begin(), more.end());
    }
    // The mask is in capitals and the files are not, so the full count also shows that case is
    // ignored on this path.
    EXPECT_EQ(found.size(), 4000u);
    EXPECT_EQ(ends.load(), 2);
}

TEST(ImportSearch, LaunchThenStopAThousandTimes)
{
    CTempTree tree;
    // Spreads 30 files over five folders, six in each: f7 goes to d2, for example.
    for (int i = 0; i < 30; ++i)
        tree.File("d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt");
    CImportSearch search;
    for (int i = 0; i < 1000; ++i) {
        search.Launch(tree.Root() + "/*.txt", true, [] {});
        // Giving up the processor in every third round varies how far the search has come when it
        // is stopped.
        if (i % 3 == 0)
            std::this_thread::yield();
        search.Stop();
        // Stop has to leave the search idle by the time it returns, with no drain in between.
        ASSERT_TRUE(search.IsIdle());
    }
    // A search that has not told its end is not idle; once it has, a drain sees it ended.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The callback blocks until the promise is fulfilled, so the search cannot finish telling its
    // end before the idle check below. That makes the check independent of timing. The shared
    // future is copied into the callback and sees the same release.
    search.Launch(tree.Root() + "/*.txt", true, [released] { released.wait(); });
    std::vector<std::string> some;
    bool running = true;
    EXPECT_FALSE(search.IsIdle());
    // Has to come before the loop, which has no limit of its own and waits for the end to be told.
    release.set_value();
    while (running) {
        bool ended = false;
        // The same list goes into every round, so Drain has to add to it and not replace it for
        // the count to reach 30 when the files come in portions.
        search.Drain(some, ended, std::chrono::milliseconds(100));
        running = !ended;
    }
    EXPECT_EQ(some.size(), 30u);
    std::vector<std::string> left;
    bool ended = false;
    // Draining again after the end is allowed: it succeeds and reports the end once more.
    ASSERT_TRUE(search.Drain(left, ended, std::chrono::milliseconds(100)));
    EXPECT_TRUE(ended);
}

TEST(ImportMaskHistory, ReusedMasksMoveToTheHeadAndTheOldestDrops)
{
    std::vector<std::string> history;
    // With nothing remembered, the entries are just the default masks.
    EXPECT_EQ(ImportMaskEntries(history), DefaultImportMasks());
    RememberImportMask(history, "*.txt");
    RememberImportMask(history, "report*");
    RememberImportMask(history, "*.txt");
    EXPECT_EQ(history, (std::vector<std::string>{"*.txt", "report*"}));
    const std::vector<std::string> entries = ImportMaskEntries(history);
    // The entries are the remembered masks followed by the defaults that are not among them.
    // "*.txt" is in both and counted once, so only "report*" adds to the length.
    ASSERT_EQ(entries.size(), DefaultImportMasks().size() + 1);
    EXPECT_EQ(entries[0], "*.txt");
    EXPECT_EQ(entries[1], "report*");
    EXPECT_EQ(entries[2], "*.*");
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "*.txt"), 1);
    EXPECT_EQ(entries.back(), "*.xls");

    history.clear();
    // The history holds 30 masks, newest first. Adding m31 pushes out m1, which leaves m31 at the
    // front and m2 at the back.
    for (int i = 1; i <= 31; ++i)
        RememberImportMask(history, "m" + std::to_string(i));
    ASSERT_EQ(history.size(), 30u);
    EXPECT_EQ(history.front(), "m31");
    EXPECT_EQ(history.back(), "m2");
}

TEST(ImportFoundCaption, LongFoldersAreShortenedOnlyForShow)
{
    const std::string folder65 = "/" + std::string(64, 'a');
    // 11 characters for "/home/user/", 40 for the middle name, one slash and 14 for the last name
    // make 66, one more than the longest folder that the caption shows whole.
    const std::string folder66 = "/home/user/" + std::string(40, 'b') + "/" + std::string(14, 'c');
    ASSERT_EQ(folder65.size(), 65u);
    ASSERT_EQ(folder66.size(), 66u);
    EXPECT_EQ(FoundFilesCaption(folder65, false), "Found files (" + folder65 + "):");
    // The given count is one more than the longest result, so 65 allows 64 characters. The cut
    // falls in the middle: the last name with its slash, 15 characters here, stays whole.
    const std::string shown = CompactPath(folder66, 65);
    EXPECT_LE(shown.size(), 64u);
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 15), "/" + std::string(14, 'c'));
    EXPECT_EQ(FoundFilesCaption(folder66, true), "Searching (" + shown + "):");
    EXPECT_EQ(FoundFilesCaption("", false), "Found files:");
    EXPECT_EQ(FoundFilesCaption("/tmp", true), "Searching (/tmp):");
    // Here the last name alone is over the limit, so it cannot be kept whole and the length still
    // has to hold.
    const std::string oneLongName = "/" + std::string(100, 'x');
    EXPECT_LE(CompactPath(oneLongName, 65).size(), 64u);
}

TEST(FolderTreePaths, WalksFromTheTopOrTheRoot)
{
    struct Case
    {
        const char* root;
        const char* path;
        bool selected;
        std::vector<std::string> parts;
        const char* trace;
    };
    // Without a root the walk starts at the longest of these that contains the path, so
    // /home/ann/Documents starts at /home/ann and not at "/". A match has to end at a slash, which
    // sends /home/anna/x back to "/".
    const std::vector<std::string> tops{"/", "/home/ann", "/media/usb"};
    // With a root the parts are counted from below it and the root itself is not listed. Extra and
    // closing slashes are dropped. A refused path gives no parts and a message, while a successful
    // walk leaves the trace empty.
    const std::vector<Case> cases = {
        {"", "/home/ann/Documents/", true, {"/home/ann", "Documents"}, ""},
        {"", "/home/anna/x", true, {"/", "home", "anna", "x"}, ""},
        {"", "/", true, {"/"}, ""},
        {"", "/media/usb", true, {"/media/usb"}, ""},
        {"", "/usr//share/", true, {"/", "usr", "share"}, ""},
        {"", "", false, {}, "Cannot select a empty path\n"},
        {"/data", "/data/A/b", true, {"A", "b"}, ""},
        {"/data/", "/data/A/b/", true, {"A", "b"}, ""},
        {"/data", "/other/x", false, {},
         "Could not select the path /other/x as the root has been configued as /data\n"},
        {"/data", "/database/x", false, {},
         "Could not select the path /database/x as the root has been configued as /data\n"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> parts;
        std::string trace;
        EXPECT_EQ(SelectPathParts(test.root, tops, test.path, parts, trace), test.selected) << test.path;
        EXPECT_EQ(parts, test.parts) << test.path;
        EXPECT_EQ(trace, test.trace) << test.path;
    }
    // The top folder already ends in a slash, so none is added; otherwise the result would be
    // "//home".
    EXPECT_EQ(JoinTreePath("/", "home"), "/home");
    EXPECT_EQ(JoinTreePath("/home", "ann"), "/home/ann");
}

TEST(FolderTreePaths, ListsSortedFoldersAndVisibleFilesAndTellsChildren)
{
    CTempTree tree;
    tree.File("hidden/.profile");
    tree.File("hidden/.cache/x"); // a hidden folder is still a folder
    tree.File("onlyhidden/.a");
    tree.File("files/Zeta.txt");
    tree.File("files/alpha.txt");
    tree.File("files/.secret");
    tree.Folder("files/Beta");
    tree.Folder("files/alpha");
    tree.Folder("empty");
    // The flag says whether files count as children. Hidden files do not count even when it is
    // set, whereas a hidden folder counts either way.
    EXPECT_FALSE(TreeFolderHasChildren(tree.Root() + "/onlyhidden", true));
    EXPECT_FALSE(TreeFolderHasChildren(tree.Root() + "/empty", true));
    EXPECT_TRUE(TreeFolderHasChildren(tree.Root() + "/hidden", false));
    EXPECT_TRUE(TreeFolderHasChildren(tree.Root() + "/files", true));
    // A folder that does not exist has no children and is not an error.
    EXPECT_FALSE(TreeFolderHasChildren(tree.Root() + "/missing", true));
    fs::create_directories(tree.Root() + "/filesonly");
    std::ofstream(tree.Root() + "/filesonly/a.txt") << "x";
    EXPECT_TRUE(TreeFolderHasChildren(tree.Root() + "/filesonly", true));
    EXPECT_FALSE(TreeFolderHasChildren(tree.Root() + "/filesonly", false));

    const std::string files = tree.Root() + "/files";
    // Names are ordered without regard to case, so alpha comes before Beta although byte order
    // would put Beta first. Folders and files go into separate lists as full paths, and .secret is
    // left out.
    const CTreeFolderListing shown = ListTreeFolder(files, true);
    EXPECT_EQ(std::vector<std::string>(shown.folders.begin(), shown.folders.end()),
              (std::vector<std::string>{files + "/alpha", files + "/Beta"}));
    EXPECT_EQ(std::vector<std::string>(shown.files.begin(), shown.files.end()),
              (std::vector<std::string>{files + "/alpha.txt", files + "/Zeta.txt"}));
    EXPECT_TRUE(ListTreeFolder(files, false).files.empty());
}

TEST(FolderTreePaths, TheTopLevelHoldsTheRootTheHomeAndDevices)
{
    // The doubled backslash puts \040 into the text, the octal form in which the mount table
    // writes a space (octal 40 is 32). It has to be decoded for the path to be usable.
    const std::string mounts =
        "/dev/vda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n"
        "/dev/vda2 /boot ext4 rw 0 0\n"
        "server:/export /mnt/share nfs4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/loop0 /snap/core squashfs ro 0 0\n"
        "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n";
    // The stick and the network share remain, the stick once although it is listed twice. The
    // root, /boot, the loop device and the kernel's own file systems are left out.
    EXPECT_EQ(MountedFolders(mounts), (std::vector<std::string>{"/media/ann/USB Stick", "/mnt/share"}));
    // This reads the machine the test runs on, so nothing beyond the first entry can be fixed in
    // advance.
    const std::vector<std::string> top = TreeTopFolders();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0], "/");
}

TEST(ImportDlgSettings, AreKeptInTheirSectionAndReadBack)
{
    CTempTree tree;
    const std::string path = tree.Root() + "/KV.INI";
    CImportDlgSettings written;
    written.masks = {"*.txt", "*~", "report?.doc"};
    written.dir = "/home/ann/in/";
    // Differs from the default of 1, so reading 0 back shows that the value really came from the
    // file.
    written.processSubdirs = 0;
    {
        // The same exchange function serves both directions, and the first argument decides: true
        // here to write, false below to read. The section has to be selected before the exchange.
        CSettingsIniFile file(true, path.c_str());
        file.SelectSection("Presentation");
        ExchangeImportDlgSettings(file, written);
        ASSERT_TRUE(file.Save());
    }
    CImportDlgSettings read;
    read.masks = {"left from before"};
    {
        CSettingsIniFile file(false, path.c_str());
        file.SelectSection("Presentation");
        ExchangeImportDlgSettings(file, read);
    }
    // A mask holding the list's separator is used but not stored; reading replaces the list.
    EXPECT_EQ(read.masks, (std::vector<std::string>{"*.txt", "report?.doc"}));
    EXPECT_EQ(read.dir, written.dir);
    EXPECT_EQ(read.processSubdirs, 0);
    // Older files without the keys give the defaults.
    std::ofstream(path, std::ios::trunc) << "[Presentation]\r\nPresentationTimeout=5\r\n";
    CImportDlgSettings defaults;
    // An unlikely starting value shows that a missing key sets the default 1 and does not leave
    // the field as it was.
    defaults.processSubdirs = 7;
    CSettingsIniFile old(false, path.c_str());
    old.SelectSection("Presentation");
    ExchangeImportDlgSettings(old, defaults);
    EXPECT_TRUE(defaults.masks.empty());
    EXPECT_EQ(defaults.dir, "");
    EXPECT_EQ(defaults.processSubdirs, 1);
}

// ---- Dragging in the folder tree

// What a tree rooted at root holds: "name/" for folders, "name=text" for files, sorted.
std::vector<std::string> Contents(const std::string& root)
{
    // The iterator lists a link to a folder but does not enter it, while a link to a file shows
    // the text of its target. Not for a tree that holds a named pipe, as opening one for reading
    // waits for a writer.
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().string().substr(root.size() + 1);
        if (entry.is_directory()) {
            out.push_back(relative + "/");
        } else {
            std::ifstream in(entry.path());
            out.push_back(relative + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    // Folder iteration promises no order, so sorting is what makes two snapshots comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FolderTreeDrag, RefusesDropsOntoItselfItsFolderItsBranchAndFiles)
{
    CTempTree tree;
    const std::string& r = tree.Root();
    tree.File("a/b/c/file.txt");
    tree.File("a/note.txt");
    tree.Folder("ab");
    tree.Folder("d");
    // Dropping a onto this link would really land in a/b, inside a itself. The target therefore
    // has to be resolved before it is compared with the dragged path.
    fs::create_directory_symlink(r + "/a/b", r + "/d/into-b");
    struct Case
    {
        std::string dragged, target;
        bool allowed;
    };
    const Case cases[] = {
        {"a/b", "a/b", false},        // onto itself
        {"a/b", "a", false},          // its own folder
        {"a/b", "a/b/c", false},      // into its own child
        {"a/b/", "a/b/c/", false},    // the same with trailing slashes
        {"a", "d/into-b", false},     // into itself through a link
        {"a/b", "a/note.txt", false}, // onto a file
        {"a/b", "missing", false},
        {"a/b", "ab", true},          // a name that only begins like the dragged one
        {"a/b", "d", true},
        {"ab", "a/b/c", true},
        {"a/note.txt", "a/b", true},
        {"d/into-b", "a/b/c", true},  // the link itself moves, not what it points to
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDropTreePath(r + "/" + c.dragged, r + "/" + c.target), c.allowed)
            << c.dragged << " onto " << c.target;
}

TEST(FolderTreeDrag, MovesAndCopiesBranchesAndNeverReplacesAName)
{
    CTempTree tree;
    const std::string& r = tree.Root();
    tree.File("from/branch/one.txt", "1");
    tree.File("from/branch/deep/two.txt", "2");
    tree.File("from/single.txt", "s");
    tree.File("to/single.txt", "kept");
    tree.Folder("to");
    std::string moved, error;

    // The fourth argument chooses copying (true) or moving (false). The return value is 0 or an
    // errno code, and moved receives the new full path.
    ASSERT_EQ(MoveTreePathInto(r + "/from/branch", r + "/to", true, moved, error), 0) << error;
    EXPECT_EQ(moved, r + "/to/branch");
    EXPECT_EQ(Contents(r), (std::vector<std::string>{"from/", "from/branch/", "from/branch/deep/",
                                                     "from/branch/deep/two.txt=2", "from/branch/one.txt=1",
                                                     "from/single.txt=s", "to/", "to/branch/", "to/branch/deep/",
                                                     "to/branch/deep/two.txt=2", "to/branch/one.txt=1",
                                                     "to/single.txt=kept"}));
    // The same name again, and a file of the name there: refused, nothing changed.
    const std::vector<std::string> before = Contents(r);
    EXPECT_EQ(MoveTreePathInto(r + "/from/branch", r + "/to", false, moved, error), EEXIST);
    EXPECT_EQ(MoveTreePathInto(r + "/from/single.txt", r + "/to", true, moved, error), EEXIST);
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    // moved still held the path from the successful copy, so a refusal has to clear it.
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(MoveTreePathInto(r + "/to/branch", r + "/to/branch/deep", false, moved, error), EINVAL);
    // The name is of course taken in its own folder, yet the answer is EINVAL and not EEXIST:
    // whether the drop makes sense is decided before the name is looked at.
    EXPECT_EQ(MoveTreePathInto(r + "/to/branch", r + "/to", false, moved, error), EINVAL);
    EXPECT_EQ(Contents(r), before);

    // Frees the name, so that the move that was refused above can now succeed.
    fs::remove_all(r + "/to/branch");
    ASSERT_EQ(MoveTreePathInto(r + "/from/branch", r + "/to", false, moved, error), 0) << error;
    EXPECT_EQ(Contents(r), (std::vector<std::string>{"from/", "from/single.txt=s", "to/", "to/branch/",
                                                     "to/branch/deep/", "to/branch/deep/two.txt=2",
                                                     "to/branch/one.txt=1", "to/single.txt=kept"}));
}

TEST(FolderTreeDrag, AMoveToAnotherDeviceCopiesThenDeletesAndAFailedCopyLeavesNothing)
{
    CTempTree tree;
    const std::string& r = tree.Root();
    // A rename cannot cross file systems, so a move to here has to take the path of copying and
    // then deleting.
    std::string pattern = "/dev/shm/kv-drag-XXXXXX";
    if (!fs::is_directory("/dev/shm") || !::mkdtemp(pattern.data()))
        GTEST_SKIP() << "no second file system in /dev/shm";
    // Removes the second folder on every way out, including the early returns that ASSERT and
    // GTEST_SKIP make.
    struct CRemover
    {
        std::string path;
        ~CRemover() { fs::remove_all(path); }
    } const other{pattern};
    struct stat here {}, there {};
    ASSERT_EQ(::stat(r.c_str(), &here), 0);
    ASSERT_EQ(::stat(other.path.c_str(), &there), 0);
    // Equal device numbers mean one file system, where a plain rename would do and the copying
    // would not be exercised.
    if (here.st_dev == there.st_dev)
        GTEST_SKIP() << "/dev/shm is on the temporary folder's device";
    tree.File("branch/one.txt", "1");
    tree.File("branch/deep/two.txt", "2");
    // The target is relative, so the link still finds one.txt beside it after the branch has
    // moved.
    fs::create_symlink("one.txt", r + "/branch/link");
    std::string moved, error;
    ASSERT_EQ(MoveTreePathInto(r + "/branch", other.path, false, moved, error), 0) << error;
    EXPECT_EQ(moved, other.path + "/branch");
    EXPECT_FALSE(fs::exists(r + "/branch"));
    EXPECT_EQ(Contents(other.path), (std::vector<std::string>{"branch/", "branch/deep/", "branch/deep/two.txt=2",
                                                              "branch/link=1", "branch/one.txt=1"}));
    // Contents reads through links and would show the same text for a plain copy, so the kind of
    // the entry is checked separately.
    EXPECT_TRUE(fs::is_symlink(other.path + "/branch/link"));

    // A pipe cannot be copied: the half-made copy goes and the original stays whole.
    tree.File("piped/a.txt", "a");
    // The pipe sits beside an ordinary file, so a copy may already have been started when it
    // fails. The deletion of the original has to wait until the whole branch has been copied.
    ASSERT_EQ(::mkfifo((r + "/piped/z.pipe").c_str(), 0600), 0);
    EXPECT_NE(MoveTreePathInto(r + "/piped", other.path, false, moved, error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(other.path + "/piped"));
    EXPECT_TRUE(fs::exists(r + "/piped/a.txt"));
    EXPECT_TRUE(fs::is_fifo(r + "/piped/z.pipe"));
}

} // namespace
