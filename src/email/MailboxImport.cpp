/*
 * Imports mail from Outlook Express stores, Netscape and Thunderbird mailbox folders and maildirs
 * as topics full of read e-mails. Each importer first scans its source into records or nodes, then
 * fills a tree in which the user marks mailboxes, and finally builds topics from the marks. The
 * tree items carry pointers to those records, so the scan result must outlive the dialog. All
 * three sources make their e-mails through ImportMessageInto. New items belong to the code here
 * until a parent check shows that they were inserted; otherwise they are discarded.
 */
#include "email/MailboxImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "email/EMailData.h"
#include "email/ReceivedMessage.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/InternetMessage.h"
#include "platform/CodePage.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace fs = std::filesystem;

namespace {

// One limit for the recursive folder walks: levels 0 to kMaxFolderDepth - 1 are visited, so a
// damaged or very deep store cannot exhaust the stack.
constexpr int kMaxFolderDepth = CEMailImporterOE5::kMaxFolderDepth;

// Deletes an item that never reached the tree.
void Discard(CElementData* item)
{
    CUndoSuspender suspend(true);
    delete item;
}

// Line feeds without a carriage return before them get one: the message reader takes CR LF.
std::string WithCrLf(std::string_view text)
{
    std::string wire;
    // Leaves room for one added carriage return per 32 bytes; text with shorter lines only makes
    // the string grow.
    wire.reserve(text.size() + text.size() / 32 + 2);
    size_t from = 0;
    // Copies up to each line feed and looks at the byte before it in the source: "a\nb\r\n"
    // becomes "a\r\nb\r\n", so pairs that are already complete stay as they are.
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', from)) {
        wire.append(text, from, at - from);
        if (at == 0 || text[at - 1] != '\r')
            wire += '\r';
        wire += '\n';
        from = at + 1;
    }
    wire.append(text, from);
    return wire;
}

// Imported mail is never new, nor the messages inside it.
void MarkRead(CEMailData& mail)
{
    mail.SetTodo(false);
    mail.SetFlag(CEMailData::EF_READ, true);
    for (int i = 0; i < mail.GetChildCount(); ++i)
        if (CElementData* child = mail.GetChildAt(i); child && child->AsEMail())
            MarkRead(*child->AsEMail());
}

// The topic has no parent yet; the caller must insert it or pass it to Discard.
CCollectionData* PlainTopic()
{
    auto* topic = new CCollectionData;
    return topic;
}

// A mailbox file without a summary: a regular file that starts with a "From " line, or an empty
// one without an extension (a folder that holds no message yet).
bool IsMailboxFile(const fs::path& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a link to a mailbox is not taken for one here.
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.' || fs::symlink_status(path, error).type() != fs::file_type::regular)
        return false;
    // An empty "Drafts" counts and an empty "notes.txt" does not. On an error file_size answers
    // the largest value, not 0, so an unreadable file goes on to the test of its contents.
    if (fs::file_size(path, error) == 0)
        return !error && name.find('.') == std::string::npos;
    char start[5] = {};
    std::ifstream file(path, std::ios::binary);
    // A file shorter than five bytes fails the read and is no mailbox.
    return file.read(start, sizeof start) && std::string_view(start, sizeof start) == "From ";
}

// A message file's name must name a file in the store folder itself.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

// The caller owns the e-mail returned; null means that the message could not be turned into one,
// and the half-made item is already gone.
CEMailData* MakeImportedEMail(std::string_view text)
{
    const CInternetMessage message(WithCrLf(text));
    auto* mail = new CEMailData;
    mail->CreateStandardFields(true);
    mail->SetFlag(CEMailData::EF_RECEIVED, true);
    if (!FillEMailFromMessage(*mail, message, GetReceivedSettings())) {
        Discard(mail);
        return nullptr;
    }
    // Must come after the filling, since it also walks the enclosed messages, which exist only
    // then.
    MarkRead(*mail);
    return mail;
}

bool ImportMessageInto(CCollectionData& topic, std::string_view text)
{
    CEMailData* mail = MakeImportedEMail(text);
    if (!mail)
        return false;
    topic.AppendChildWithClones(mail);
    // The parent decides whether the topic accepted the e-mail; a refused one is still owned here.
    if (mail->GetParentElement() != &topic) {
        Discard(mail);
        return false;
    }
    return true;
}

// The dialog's marks.

bool CMailboxesImport::IsExcluded(const std::string& path) const
{
    return std::find(m_excluded.begin(), m_excluded.end(), path) != m_excluded.end();
}

// Start with item 0, which clears the old exclusions. The walk goes on below an unchecked item
// too, because each mailbox has its own mark. Every mark is stored twice: in the importer's record
// for the build that follows, and as a path in m_excluded, from which the tree's marks are set
// when it is filled.
void CMailboxesImport::ReadMailboxChecks(IMailboxTree& tree, IMailboxTree::Item item, const std::string& path)
{
    if (item == 0)
        m_excluded.clear();
    for (IMailboxTree::Item child : tree.Children(item)) {
        const bool checked = tree.GetCheck(child);
        StoreCheck(tree.GetData(child), checked);
        const std::string childPath = ChildPath(path, tree.GetText(child));
        if (!checked)
            m_excluded.push_back(childPath);
        ReadMailboxChecks(tree, child, childPath);
    }
}

// Outlook Express.

bool CEMailImporterOE5::Open(const std::string& storeFolder)
{
    m_folder = storeFolder;
    if (m_folder.empty() || m_folder.back() != '/')
        m_folder += '/';
    // The order matters: the signature can be checked only on an open file, and the records are
    // read only from a file that proves to be a folder list.
    if (!m_folders.Open(m_folder + "Folders.dbx") || m_folders.Signature() != CDBXFile::kFolderSignature ||
        !m_folders.ReadFolderRecords())
        return false;
    m_children.clear();
    auto& records = m_folders.Records();
    // Groups record indexes by parent id. As used here, number 0 is a folder's own id, number 1
    // its parent's, string 2 its name and string 3 its message file. A record without a parent id
    // lands under 0, the top level.
    for (size_t i = 0; i < records.size(); ++i)
        m_children[records[i]->GetNumber(1).value_or(0)].push_back(i);
    return true;
}

const std::vector<size_t>& CEMailImporterOE5::ChildrenOf(uint32_t parent) const
{
    // Static, because the function returns a reference that must stay valid for a parent without
    // children.
    static const std::vector<size_t> none;
    const auto found = m_children.find(parent);
    return found == m_children.end() ? none : found->second;
}

// Adds the folders below parent, each record at most once. The used marks end the walk when
// damaged records name each other as parents.
void CEMailImporterOE5::Fill(IMailboxTree& tree, IMailboxTree::Item parentItem, uint32_t parent,
                             const std::string& path, std::vector<bool>& used, int depth)
{
    auto& records = m_folders.Records();
    for (size_t i : ChildrenOf(parent)) {
        CDBXIndexedInfo& record = *records[i];
        if (used[i])
            continue;
        used[i] = true;
        const std::string name = record.GetString(2).value_or(std::string());
        const IMailboxTree::Item item = tree.InsertItem(parentItem, name, &record);
        const std::string itemPath = ChildPath(path, name);
        tree.SetCheck(item, !IsExcluded(itemPath));
        // A folder with id 0 would list the top level again below itself, and one whose id equals
        // its parent's would list its own siblings.
        const std::optional<uint32_t> id = record.GetNumber(0);
        if (id && *id != 0 && *id != parent && depth + 1 < kMaxFolderDepth)
            Fill(tree, item, *id, itemPath, used, depth + 1);
    }
}

void CEMailImporterOE5::FillMailboxTree(IMailboxTree& tree)
{
    std::vector<bool> used(m_folders.Records().size());
    Fill(tree, 0, 0, std::string(), used, 0);
}

void CEMailImporterOE5::StoreCheck(void* data, bool checked)
{
    // The pointer is the record that Fill gave to the tree item; an item without one has nothing
    // to mark.
    if (data)
        static_cast<CDBXIndexedInfo*>(data)->checked = checked;
}

void CEMailImporterOE5::ProcessMessages(const std::string& name, CCollectionData& topic)
{
    std::string trace = "\nCDBXFile::ProcessMessages " + name;
    WriteLogText(trace);
    CDBXFile messages;
    // The name comes out of the store's own records, so it is checked before it is joined to the
    // folder: "../x.dbx" is logged and not opened.
    if (!IsPlainFileName(name)) {
        std::string refused = "\nThe message file \"" + name + "\" is not in the store folder; it is not read";
        WriteLogText(refused);
    } else if (messages.Open(m_folder + name, true)) {
        // A message that cannot be imported is skipped, and the rest of the file still comes in.
        for (const std::string& text : messages.ReadMessages())
            ImportMessageInto(topic, text);
    }
    WriteLogText("\nCDBXFile::Done");
}

// Walks the records as Fill does, with the same guards, so what the dialog showed is what can be
// built. Answers whether at least one topic was put into into.
bool CEMailImporterOE5::Build(CCollectionData& into, uint32_t parent, std::vector<bool>& used, int depth)
{
    bool anyKept = false;
    auto& records = m_folders.Records();
    for (size_t i : ChildrenOf(parent)) {
        CDBXIndexedInfo& record = *records[i];
        if (used[i])
            continue;
        used[i] = true;
        CCollectionData* topic = PlainTopic();
        if (std::optional<std::string> name = record.GetString(2))
            topic->SetCaption(*name);
        // Only a checked folder has its messages read, but the folders below are visited either
        // way.
        if (record.checked)
            if (std::optional<std::string> file = record.GetString(3))
                ProcessMessages(*file, *topic);
        bool below = false;
        const std::optional<uint32_t> id = record.GetNumber(0);
        if (id && *id != 0 && *id != parent && depth + 1 < kMaxFolderDepth)
            below = Build(*topic, *id, used, depth + 1);
        // An unchecked folder is kept, without messages, when something below it is: with only "B"
        // checked inside "A", the result is an empty "A" that holds "B".
        if (record.checked || below) {
            // Each topic goes in at the front, so siblings end up in reverse record order.
            into.InsertChildWithClones(0, topic);
            if (topic->GetParentElement() == &into) {
                anyKept = true;
                continue;
            }
        }
        Discard(topic);
    }
    return anyKept;
}

CCollectionData* CEMailImporterOE5::BuildTopics()
{
    CCollectionData* top = NewTopicElement();
    if (!top)
        return nullptr;
    top->SetCaption("Outlook Express");
    // Each walk needs fresh marks; those left over from filling the tree would hide every folder
    // already shown.
    std::vector<bool> used(m_folders.Records().size());
    Build(*top, 0, used, 0);
    return top;
}

CCollectionData* ImportOutlookExpress(CCollectionData& target, const std::string& storeFolder,
                                      std::vector<std::string>& excluded, const ChooseMailboxes& choose)
{
    CEMailImporterOE5 importer(excluded);
    // The choice comes after Open, because the dialog shows the records just read, and cancelling
    // ends the import before any topic is made.
    if (!importer.Open(storeFolder) || !choose(importer))
        return nullptr;
    COurWaitCursor wait("Importing e-mail messages...");
    CCollectionData* topic = importer.BuildTopics();
    if (!topic)
        return nullptr;
    // A refused topic is still owned here and goes away with all the e-mails it holds.
    if (InsertChecked(&target, topic, true, false, false, true) < INSERT_NO_SELECTOR_ROOM) {
        Discard(topic);
        return nullptr;
    }
    return topic;
}

// Netscape and Thunderbird.

bool CEMailImporterNS::IsInside(const std::string& path, bool directory) const
{
    std::error_code error;
    // canonical resolves links and "..", so the comparison below is made on the real location; a
    // path that does not exist fails here.
    const fs::path real = fs::canonical(path, error);
    if (error)
        return false;
    const std::string text = real.string();
    // The added slash keeps a neighbour out: with "/home/mail" chosen, "/home/mail/a" is inside
    // and "/home/mail2" is not.
    if (text != m_chosen && !text.starts_with(m_chosen + "/"))
        return false;
    const fs::file_type type = fs::status(real, error).type();
    return !error && type == (directory ? fs::file_type::directory : fs::file_type::regular);
}

// Fills node with one child per mailbox in the folder. False means that the folder was not read,
// was seen before or holds no mailbox.
bool CEMailImporterNS::ScanFolder(const std::string& folder, NetscapeFolderNode& node, int depth)
{
    struct stat info {};
    if (depth >= kMaxFolderDepth || !IsInside(folder, true) || stat(folder.c_str(), &info) != 0)
        return false;
    // Device and inode number identify a folder whatever path leads to it, so links that form a
    // loop end at the second visit.
    const std::pair<uint64_t, uint64_t> identity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
    if (std::find(m_seenFolders.begin(), m_seenFolders.end(), identity) != m_seenFolders.end())
        return false;
    m_seenFolders.push_back(identity);
    // The set merges the two ways a mailbox is found and sorts the result: "Inbox" and "Inbox.msf"
    // give the single title "Inbox".
    std::set<std::string> titles;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        for (const char* extension : {".snm", ".msf"})
            if (name.size() > 4 && name.ends_with(extension) && !it->is_directory(error))
                titles.insert(name.substr(0, name.size() - 4));
        // A mailbox whose summary was never made (or was deleted) is known by its contents.
        if (IsMailboxFile(it->path()))
            titles.insert(name);
    }
    if (titles.empty())
        return false;
    for (const std::string& title : titles) {
        auto child = std::make_unique<NetscapeFolderNode>();
        // folder and name keep the bytes of the file system, from which the file is opened later;
        // only the caption is converted for display.
        child->folder = folder;
        child->name = title;
        child->caption = Utf8ToCodePage(title);
        // The sub-folders of "Lists" are in "Lists.sbd" beside it. The result of that scan is not
        // needed: the mailbox is listed with or without children.
        const std::string sub = folder + title + ".sbd";
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(sub, ignored)))
            ScanFolder(sub + "/", *child, depth + 1);
        node.children.push_back(std::move(child));
    }
    return true;
}

bool CEMailImporterNS::Scan(const std::string& folder)
{
    std::string path = folder;
    // Takes off trailing slashes but leaves a lone "/" alone.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    m_root.reset();
    m_seenFolders.clear();
    std::error_code error;
    if (path.empty() || !fs::is_directory(path, error))
        return false;
    // Must be set before the scan, since IsInside measures each folder against it.
    m_chosen = fs::canonical(path, error).string();
    if (error)
        return false;
    path += '/';
    auto root = std::make_unique<NetscapeFolderNode>();
    root->folder = path;
    root->name = root->caption = "Local Mail";
    if (!ScanFolder(path, *root, 0))
        return false;
    // Stored only after a successful scan, so a failed one leaves no root and the tree stays
    // empty.
    m_root = std::move(root);
    return true;
}

void CFolderTreeImport::Fill(IMailboxTree& tree, IMailboxTree::Item parentItem, NetscapeFolderNode& node,
                             const std::string& path)
{
    // The item carries the node's address; the nodes belong to m_root, which must not be scanned
    // anew while the tree is in use.
    const IMailboxTree::Item item = tree.InsertItem(parentItem, node.caption, &node);
    const std::string itemPath = ChildPath(path, node.caption);
    for (auto& child : node.children)
        Fill(tree, item, *child, itemPath);
    tree.SetCheck(item, !IsExcluded(itemPath));
}

void CFolderTreeImport::FillMailboxTree(IMailboxTree& tree)
{
    if (m_root)
        Fill(tree, 0, *m_root, std::string());
}

void CFolderTreeImport::StoreCheck(void* data, bool checked)
{
    if (data)
        static_cast<NetscapeFolderNode*>(data)->checked = checked;
}

// Builds the topics from the leaves up. Null means that neither this node nor anything below it
// was marked and kept; an unmarked node with a kept child becomes a topic without messages of its
// own.
CCollectionData* CFolderTreeImport::BuildNode(NetscapeFolderNode& node)
{
    CCollectionData* topic = PlainTopic();
    // Each importer brings its own reading of a node: one takes a mailbox file, another a maildir.
    if (node.checked)
        ImportNode(node, *topic);
    bool childKept = false;
    for (auto& child : node.children)
        if (CCollectionData* below = BuildNode(*child)) {
            topic->AppendChildWithClones(below);
            if (below->GetParentElement() == topic)
                childKept = true;
            else
                Discard(below);
        }
    if (!node.checked && !childKept) {
        Discard(topic);
        return nullptr;
    }
    topic->SetCaption(node.caption);
    return topic;
}

void CEMailImporterNS::ImportNode(const NetscapeFolderNode& node, CCollectionData& topic)
{
    const std::string path = node.folder + node.name;
    std::error_code error;
    // A title may come from a summary file alone, and the root node usually names no file either;
    // both are passed over without a message.
    if (!fs::exists(fs::symlink_status(path, error)))
        return;
    // Checked again because the scan takes titles from summary files without looking at the
    // mailbox itself, which may be a link to somewhere else.
    if (!IsInside(path, false)) {
        std::string refused = "\nThe mailbox " + path + " leads out of the chosen folder or is no file; it is not read";
        WriteLogText(refused);
    } else if (ImportMailboxFile(path, topic) < 0) {
        WriteLogText("Caught in CNetscapeFolder::ProcessMessages\n");
        ReportFileError(nullptr, path.c_str(), kFileAccessDenied);
    }
}

CCollectionData* CEMailImporterNS::BuildTopics()
{
    // The outer topic is returned even when no mailbox was kept, so the caller gets an empty
    // "Netscape Messenger" in that case.
    CCollectionData* outer = PlainTopic();
    if (m_root)
        if (CCollectionData* root = BuildNode(*m_root)) {
            outer->AppendChildWithClones(root);
            if (root->GetParentElement() != outer)
                Discard(root);
        }
    outer->SetCaption("Netscape Messenger");
    return outer;
}

// Answers -1 when the file cannot be opened, otherwise the number of e-mails made. A read failure
// midway is logged, and the messages taken before it stay.
int ImportMailboxFile(const std::string& path, CCollectionData& topic)
{
    CNetscapeFile file(path);
    if (!file.IsOpen())
        return -1;
    int made = 0;
    for (std::string text; file.GetNextMessage(text);)
        if (ImportMessageInto(topic, text))
            ++made;
    if (file.Failed())
        WriteLogText("Caught in CNetscapeFile::GetNextMessage\n");
    return made;
}

namespace {

// Scans the folder (the picker offered again only after saying why a folder gave nothing), lets
// the user choose the mailboxes and puts the importer's topic into target; null when cancelled or
// when nothing was made. failureLog, when given, is logged when the topic cannot be put there.
template <class Importer>
CCollectionData* ImportFolderTree(Importer& importer, CCollectionData& target, const std::string& mailFolder,
                                  const std::string& noMailboxesMessage, const PickMailFolder& pickFolder,
                                  const ChooseMailboxes& choose, const char* failureLog)
{
    std::string folder = mailFolder;
    // The folder passed in is tried first. An empty one leads straight to the picker without a
    // message, and each folder picked is scanned in the next pass.
    while (!importer.Scan(folder)) {
        if (!folder.empty())
            SafeMessageBox(noMailboxesMessage + folder, Msg::Ok | Msg::IconExclamation);
        if (!pickFolder(folder))
            return nullptr;
    }
    // Asked only after a scan that succeeded, as the dialog needs its nodes.
    if (!choose(importer))
        return nullptr;
    COurWaitCursor wait("Importing e-mail messages...");
    // Null when nothing was marked and the importer has no outer topic of its own.
    CCollectionData* outer = importer.BuildTopics();
    if (!outer)
        return nullptr;
    target.AppendChildWithClones(outer);
    if (outer->GetParentElement() != &target) {
        if (failureLog)
            WriteLogText(failureLog);
        Discard(outer);
        return nullptr;
    }
    return outer;
}

} // namespace

CCollectionData* ImportNetscapeMail(CCollectionData& target, const std::string& mailFolder,
                                    std::vector<std::string>& excluded, const PickMailFolder& pickFolder,
                                    const ChooseMailboxes& choose)
{
    CEMailImporterNS importer(excluded);
    return ImportFolderTree(importer, target, mailFolder, kNoMailboxesMessage, pickFolder, choose,
                            "Caught in CEMailImporterNS()\n");
}

// profiles.ini: the profile of the install section's Default, else the one marked Default=1,
// else the only one.
std::string FindThunderbirdLocalFolders(const std::string& home)
{
    const fs::path base = fs::path(home) / ".thunderbird";
    std::ifstream in(base / "profiles.ini");
    if (!in)
        return std::string();
    struct Profile {
        std::string path;
        // A profile without an IsRelative line counts as relative.
        bool relative = true;
        bool isDefault = false;
    };
    // Keyed by section name, so all lines of a section meet in one entry whatever their order.
    std::map<std::string, Profile> profiles;
    std::string installDefault, section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("[") && line.ends_with("]")) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        // The first install section that names a default wins; later ones are ignored.
        if (section.starts_with("Install") && key == "Default" && installDefault.empty())
            installDefault = value;
        if (!section.starts_with("Profile"))
            continue;
        Profile& profile = profiles[section];
        if (key == "Path")
            profile.path = value;
        else if (key == "IsRelative")
            profile.relative = value != "0";
        else if (key == "Default")
            profile.isDefault = value == "1";
    }
    auto folderOf = [&base](const Profile& profile) {
        // "Path=ab.default" with "IsRelative=1" gives ".thunderbird/ab.default/Mail/Local Folders"
        // below the home folder; with "IsRelative=0" the path is taken as it stands.
        const fs::path at = profile.relative ? base / profile.path : fs::path(profile.path);
        return (at / "Mail" / "Local Folders").string();
    };
    const Profile* chosen = nullptr;
    // The install section names its profile by path, so it is compared with Path and not with the
    // section name.
    for (const auto& [name, profile] : profiles)
        if (!installDefault.empty() && profile.path == installDefault)
            chosen = &profile;
    // Takes the first marked profile in the order of section names as text, where "Profile10"
    // comes before "Profile2".
    for (const auto& [name, profile] : profiles)
        if (!chosen && profile.isDefault)
            chosen = &profile;
    if (!chosen && profiles.size() == 1)
        chosen = &profiles.begin()->second;
    if (!chosen || chosen->path.empty())
        return std::string();
    std::error_code error;
    const std::string folder = folderOf(*chosen);
    // When the chosen profile has no such folder the answer is empty; no other profile is tried.
    return fs::is_directory(folder, error) ? folder : std::string();
}

// Maildir: a folder of cur/, new/ and tmp/ with one file a message; its sub-folders are either
// Maildir++ folders beside them (".Sent", ".Lists.kernel" one level down from ".Lists") or plain
// sub-directories that are maildirs themselves.

bool IsMaildir(const std::string& folder)
{
    std::error_code error;
    // "tmp" is not asked for, since no messages are read from it.
    return fs::is_directory(fs::path(folder) / "cur", error) && fs::is_directory(fs::path(folder) / "new", error);
}

bool CEMailImporterMaildir::Scan(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    m_root.reset();
    std::error_code error;
    if (path.empty() || !fs::is_directory(path, error) || !IsMaildir(path))
        return false;
    // Every node's folder is built from this resolved path, so a chosen folder that is itself a
    // link still works.
    m_chosen = fs::canonical(path, error).string();
    if (error)
        return false;
    // The root holds no messages itself: the inbox and the folders are its children.
    auto root = std::make_unique<NetscapeFolderNode>();
    root->name = root->caption = "Maildir";
    auto inbox = std::make_unique<NetscapeFolderNode>();
    inbox->folder = m_chosen + "/";
    inbox->name = inbox->caption = "Inbox";
    root->children.push_back(std::move(inbox));
    ScanFolder(*root, m_chosen + "/", 0);
    // Set even when there is only the inbox: a maildir without sub-folders is a complete result,
    // unlike a mailbox folder without titles.
    m_root = std::move(root);
    return true;
}

void CEMailImporterMaildir::ScanFolder(NetscapeFolderNode& node, const std::string& folder, int depth)
{
    if (depth >= kMaxFolderDepth)
        return;
    // The map puts the children in order of their captions, whatever order the directory gives.
    std::map<std::string, std::string> below; // caption, folder
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Links are passed over, so the walk cannot go round in circles or leave the chosen folder
        // through one.
        if (name == "cur" || name == "new" || name == "tmp" || it->is_symlink(error) || !it->is_directory(error))
            continue;
        if (depth == 0 && name.size() > 1 && name[0] == '.')
            continue; // Maildir++ folders are gathered below
        if (IsMaildir(it->path().string()))
            below[Utf8ToCodePage(name)] = it->path().string() + "/";
    }
    for (const auto& [caption, path] : below) {
        auto child = std::make_unique<NetscapeFolderNode>();
        child->folder = path;
        child->name = child->caption = caption;
        ScanFolder(*child, path, depth + 1);
        node.children.push_back(std::move(child));
    }
    // Names with a leading dot have this meaning only directly in the chosen folder; deeper down
    // they were taken as plain sub-directories above.
    if (depth == 0)
        ScanMaildirPlusPlus(node, folder);
}

// ".A", ".A.B": B below A; a level whose folder is missing is made as an empty node.
void CEMailImporterMaildir::ScanMaildirPlusPlus(NetscapeFolderNode& root, const std::string& base)
{
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 1 && name[0] == '.' && name != ".." && !it->is_symlink(error) &&
            IsMaildir(it->path().string()))
            names.insert(name.substr(1));
    }
    for (const std::string& name : names) {
        NetscapeFolderNode* parent = &root;
        size_t from = 0;
        // Takes one level per pass. For "Lists.kernel" the dot is at 5: "Lists" is found or made
        // below the root, then from becomes 6 and "kernel" is found or made below "Lists", with
        // the folder ".Lists.kernel/" in base.
        for (;;) {
            const size_t dot = name.find('.', from);
            const std::string caption = Utf8ToCodePage(name.substr(from, dot == std::string::npos ? dot : dot - from));
            NetscapeFolderNode* found = nullptr;
            for (auto& child : parent->children)
                if (child->caption == caption)
                    found = child.get();
            if (!found) {
                auto child = std::make_unique<NetscapeFolderNode>();
                child->name = child->caption = caption;
                found = child.get();
                parent->children.push_back(std::move(child));
            }
            if (dot == std::string::npos) {
                // Only the last level gets a folder. A level made on the way keeps an empty one,
                // unless its own name is in the set too, and ImportNode reads nothing for it.
                found->folder = base + "." + name + "/";
                break;
            }
            parent = found;
            from = dot + 1;
        }
    }
}

namespace {

// A maildir file's name starts with the second of delivery, mostly followed by ".M" and the
// microsecond ("1700000000.M123456P42.host:2,S"): numbers compared as numbers, then the name.
std::tuple<unsigned long long, unsigned long long, std::string> MaildirDeliveryKey(const std::string& name)
{
    auto number = [&name](size_t at) {
        // Reads digits up to the first other character. Stopping once the value reaches 2^56 keeps
        // the next step, times ten plus a digit, within 64 bits however long the digits run.
        unsigned long long value = 0;
        for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && value < (1ull << 56); ++at)
            value = value * 10 + unsigned(name[at] - '0');
        return value;
    };
    // The example above gives 1700000000, 123456 and the name. Without ".M" the microsecond is 0,
    // so such a file comes first within its second; the full name settles ties.
    const size_t micro = name.find(".M");
    return {number(0), micro == std::string::npos ? 0 : number(micro + 2), name};
}

} // namespace

int ImportMaildirMessages(const std::string& folder, CCollectionData& topic)
{
    // Delivery order, by the time the names start with.
    std::vector<fs::path> files;
    // "tmp" is left out because in a maildir it holds messages still being delivered.
    for (const char* part : {"cur", "new"}) {
        std::error_code error;
        for (fs::directory_iterator it(fs::path(folder) / part, error), end; !error && it != end; it.increment(error))
            if (!it->is_symlink(error) && it->is_regular_file(error) && it->path().filename().string()[0] != '.')
                files.push_back(it->path());
    }
    // Sorted over both folders together, so a message in "new" can come before a later one in
    // "cur". Compared as numbers, 999999999 comes before 1000000000, which an order by text would
    // turn round.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return MaildirDeliveryKey(a.filename().string()) < MaildirDeliveryKey(b.filename().string());
    });
    int made = 0;
    for (const fs::path& file : files) {
        std::error_code error;
        // Tested before the file is read, so an oversized one is not loaded into memory; it is
        // logged and the import goes on with the next.
        if (fs::file_size(file, error) > CNetscapeFile::kMaxMessage || error) {
            std::string refused = "\nThe message " + file.string() + " is too large or cannot be read; it is not imported";
            WriteLogText(refused);
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            continue;
        if (ImportMessageInto(topic, text))
            ++made;
    }
    return made;
}

// An empty folder marks a node that only groups others, such as the root.
void CEMailImporterMaildir::ImportNode(const NetscapeFolderNode& node, CCollectionData& topic)
{
    if (!node.folder.empty())
        ImportMaildirMessages(node.folder, topic);
}

CCollectionData* CEMailImporterMaildir::BuildTopics()
{
    // There is no outer topic here: the root node itself becomes "Maildir", and the answer is null
    // when no mailbox was marked.
    return m_root ? BuildNode(*m_root) : nullptr;
}

CCollectionData* ImportMaildir(CCollectionData& target, const std::string& mailFolder,
                               std::vector<std::string>& excluded, const PickMailFolder& pickFolder,
                               const ChooseMailboxes& choose)
{
    CEMailImporterMaildir importer(excluded);
    return ImportFolderTree(importer, target, mailFolder, kNoMaildirMessage, pickFolder, choose, nullptr);
}
