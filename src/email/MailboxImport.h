#pragma once
// The mailbox import: the folders of a ".dbx" store (Outlook Express) or of mailbox files with
// ".snm"/".msf" summaries and ".sbd" sub-folders (Netscape, Thunderbird) become topics of read
// e-mails. The user picks the folders in a check-box tree; the paths of the folders left
// unchecked ("|" between levels) are remembered in a settings list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "email/MailFolderReaders.h"

class CCollectionData;
class CEMailData;

// The check-box tree of the folder dialog. Items are numbers; 0 is the invisible root.
class IMailboxTree
{
public:
    using Item = int;
    virtual ~IMailboxTree() = default;
    // A new expanded item, last under parent, holding data.
    virtual Item InsertItem(Item parent, const std::string& text, void* data) = 0;
    virtual void SetCheck(Item item, bool checked) = 0;
    virtual bool GetCheck(Item item) = 0;
    virtual std::vector<Item> Children(Item parent) = 0;
    virtual void* GetData(Item item) = 0;
    virtual std::string GetText(Item item) = 0;
};

// The operations that differ between the two sources inside the folder dialog.
class CMailboxesImport
{
public:
    explicit CMailboxesImport(std::vector<std::string>& excluded) : m_excluded(excluded) {}
    virtual ~CMailboxesImport() = default;
    // Fills the tree with the source's folders and their check marks.
    virtual void FillMailboxTree(IMailboxTree& tree) = 0;
    // From the root with an empty path: stores each folder's mark and rebuilds the exclusions.
    void ReadMailboxChecks(IMailboxTree& tree, IMailboxTree::Item item, const std::string& path);

protected:
    virtual void StoreCheck(void* data, bool checked) = 0;
    bool IsExcluded(const std::string& path) const;
    static std::string ChildPath(const std::string& parent, const std::string& name)
    {
        return parent.empty() ? name : parent + "|" + name;
    }

    std::vector<std::string>& m_excluded;
};

// A received message text (its header block and body, line ends LF or CR LF) as a new read
// e-mail; null when it cannot be read into one.
CEMailData* MakeImportedEMail(std::string_view text);
// The e-mail of text appended at the end of topic; false when none was made or the topic refused it.
bool ImportMessageInto(CCollectionData& topic, std::string_view text);

// Outlook Express: "Folders.dbx" in a store folder.
class CEMailImporterOE5 : public CMailboxesImport
{
public:
    using CMailboxesImport::CMailboxesImport;
    // Opens the folder list and reads its folder records; false ends the import.
    bool Open(const std::string& storeFolder);
    void FillMailboxTree(IMailboxTree& tree) override;
    // The "Outlook Express" topic with a topic for every folder checked or above one; null
    // when it cannot be made.
    CCollectionData* BuildTopics();
    // Imports the message file name (in the store folder itself) into topic.
    void ProcessMessages(const std::string& name, CCollectionData& topic);

    static constexpr int kMaxFolderDepth = 200;

protected:
    void StoreCheck(void* data, bool checked) override;

private:
    void Fill(IMailboxTree& tree, IMailboxTree::Item parentItem, uint32_t parent, const std::string& path,
              std::vector<bool>& used, int depth);
    bool Build(CCollectionData& into, uint32_t parent, std::vector<bool>& used, int depth);

    // The records below each parent identifier, in list order.
    const std::vector<size_t>& ChildrenOf(uint32_t parent) const;

    std::string m_folder;
    CDBXFile m_folders;
    std::unordered_map<uint32_t, std::vector<size_t>> m_children;
};

// One mailbox of a Netscape or Thunderbird mail folder.
struct NetscapeFolderNode {
    std::string folder;  // the directory holding the mailbox file, ending with "/"
    std::string name;    // the title of its summary file (a file name)
    std::string caption; // the name in the system code page
    std::vector<std::unique_ptr<NetscapeFolderNode>> children;
    bool checked = true;
};

// An import whose mailboxes form a tree of folder nodes, shown in the chooser's tree.
class CFolderTreeImport : public CMailboxesImport
{
public:
    using CMailboxesImport::CMailboxesImport;
    void FillMailboxTree(IMailboxTree& tree) override;
    const NetscapeFolderNode* Root() const { return m_root.get(); }

protected:
    void StoreCheck(void* data, bool checked) override;
    // A topic for node with its mailboxes when checked and its children's topics below; null when
    // neither it nor a folder below it was checked.
    CCollectionData* BuildNode(NetscapeFolderNode& node);

    std::unique_ptr<NetscapeFolderNode> m_root;

private:
    // The messages of a checked node's mailboxes, appended to topic.
    virtual void ImportNode(const NetscapeFolderNode& node, CCollectionData& topic) = 0;
    void Fill(IMailboxTree& tree, IMailboxTree::Item parentItem, NetscapeFolderNode& node, const std::string& path);
};

class CEMailImporterNS : public CFolderTreeImport
{
public:
    using CFolderTreeImport::CFolderTreeImport;
    // Makes the "Local Mail" root for folder and scans it; false when it holds no summary file.
    bool Scan(const std::string& folder);
    // The "Netscape Messenger" topic (also when empty); null when it cannot be made.
    CCollectionData* BuildTopics();

private:
    bool ScanFolder(const std::string& folder, NetscapeFolderNode& node, int depth);
    void ImportNode(const NetscapeFolderNode& node, CCollectionData& topic) override;
    // Whether path, links resolved, is a regular file or a directory (directory) inside the chosen folder.
    bool IsInside(const std::string& path, bool directory) const;

    std::string m_chosen;  // the chosen folder, links resolved
    std::vector<std::pair<uint64_t, uint64_t>> m_seenFolders;  // device and inode of each scanned folder
};

// Every message of a mailbox file appended to topic; the count made.
int ImportMailboxFile(const std::string& path, CCollectionData& topic);

// Thunderbird's local folders of the default profile named in home/.thunderbird/profiles.ini;
// empty when there is none.
std::string FindThunderbirdLocalFolders(const std::string& home);

// Maildir folders (cur/, new/, tmp/): a "Maildir" topic with the chosen maildir as "Inbox" beside
// its Maildir++ folders (".Sent", ".A.B" below ".A") and its plain sub-maildirs.
class CEMailImporterMaildir : public CFolderTreeImport
{
public:
    using CFolderTreeImport::CFolderTreeImport;
    // False when folder is no maildir.
    bool Scan(const std::string& folder);
    // The "Maildir" topic with a topic for each folder checked or above one; null when nothing
    // was checked.
    CCollectionData* BuildTopics();

private:
    void ScanFolder(NetscapeFolderNode& node, const std::string& folder, int depth);
    void ScanMaildirPlusPlus(NetscapeFolderNode& root, const std::string& base);
    void ImportNode(const NetscapeFolderNode& node, CCollectionData& topic) override;

    std::string m_chosen;
};

// Whether folder holds cur/ and new/.
bool IsMaildir(const std::string& folder);
// The messages of a maildir's cur/ and new/, in the order of their file names, appended to topic;
// the count made.
int ImportMaildirMessages(const std::string& folder, CCollectionData& topic);

inline constexpr const char* kNoMailboxesMessage =
    "No mail boxes were found in this folder. A mail box is a file of messages that starts with a "
    "\"From \" line,\nor a file with a \".msf\" summary beside it:\n";
inline constexpr const char* kNoMaildirMessage =
    "This folder is no Maildir folder: it has no \"cur\" and \"new\" folders inside:\n";

// The own sources, run with the dialogs of the caller. choose runs the folder dialog (false:
// cancelled); pickFolder offers the folder picker at folder (false: cancelled). The result is
// the inserted topic, or null when nothing was inserted.
using ChooseMailboxes = std::function<bool(CMailboxesImport&)>;
using PickMailFolder = std::function<bool(std::string& folder)>;
CCollectionData* ImportOutlookExpress(CCollectionData& target, const std::string& storeFolder,
                                      std::vector<std::string>& excluded, const ChooseMailboxes& choose);
CCollectionData* ImportMaildir(CCollectionData& target, const std::string& mailFolder,
                               std::vector<std::string>& excluded, const PickMailFolder& pickFolder,
                               const ChooseMailboxes& choose);
CCollectionData* ImportNetscapeMail(CCollectionData& target, const std::string& mailFolder,
                                    std::vector<std::string>& excluded, const PickMailFolder& pickFolder,
                                    const ChooseMailboxes& choose);
