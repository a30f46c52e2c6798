#pragma once
// Moving the bytes of file attachments between the data file and its attachment folder: a
// processor says what to do with one attachment, the walker applies it to the attachment at a
// note's caret or to every file attachment of an item and the items below it.

#include <string>

class CElementData;
class CFileAttachment;

class IAttachmentProcessor
{
public:
    virtual ~IAttachmentProcessor() = default;
    // True when the attachment was changed.
    virtual bool Process(CFileAttachment* attachment) = 0;
};

// Puts the bytes where toDisk says: a copy in the attachment folder, or inside the data file.
class CAttachmentChangeSavingMode final : public IAttachmentProcessor
{
public:
    explicit CAttachmentChangeSavingMode(bool toDisk) : m_toDisk(toDisk) {}
    bool Process(CFileAttachment* attachment) override;

private:
    bool m_toDisk;
};

// Moves a copy into the attachment folder of the data file at dataFilePath, where the item now
// lies; the old copy stays for its own data file's purge.
class CAttachmentUpdateSavingMode final : public IAttachmentProcessor
{
public:
    explicit CAttachmentUpdateSavingMode(const std::string& dataFilePath) : m_dataFilePath(dataFilePath) {}
    bool Process(CFileAttachment* attachment) override;

private:
    std::string m_dataFilePath;
};

// The file attachment the caret of item's note selects; null when there is none.
CFileAttachment* FileAttachmentAtCaret(CElementData* item);

class CAttachmentWalker
{
public:
    explicit CAttachmentWalker(IAttachmentProcessor& processor) : m_processor(processor) {}
    // The attachment selected at the note's caret, else every file attachment of item and its
    // subtree; without an item the current one. An item of a database is left alone. Answers
    // how many changed.
    int Run(CElementData* item);

private:
    int Walk(CElementData* item);
    IAttachmentProcessor& m_processor;
};
