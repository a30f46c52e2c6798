#pragma once
// Undo and redo of the edits of the note in edit mode: operation objects on one program-wide
// stack, grouped into named steps; contiguous typing and deleting fuse into one operation.
// The stack is state of the user-interface thread: a worker's records are handed to it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IDocAttachmentList;
class CDocData;

namespace UndoRedo {

enum Kind { OP_INSERTION = 0, OP_REMOVAL = 1, OP_REPLACEMENT = 2, OP_SELECTION = 3,
            OP_COMPOUND = 4, OP_ATTRIBUTE = 5, OP_RESIZE_ATTACHMENT = 6 };

class urop
{
public:
    virtual ~urop() = default;
    virtual const char* GetName() const = 0;
    virtual int GetKind() const = 0;
    virtual bool Undo(CDocData* doc, bool topLevel) = 0;
    virtual bool Redo(CDocData* doc, bool topLevel) = 0;
    virtual bool CanMerge(const urop* next) const { (void)next; return false; }
    virtual bool Merge(urop* next) { (void)next; return false; }

    std::string description;
};

class insertion : public urop
{
public:
    // Keeps copies of the attachments of list that text refers to (none without a list).
    insertion(const std::string& text, int32_t position, IDocAttachmentList* list = nullptr);
    ~insertion() override;
    const char* GetName() const override { return "insertion"; }
    int GetKind() const override { return OP_INSERTION; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override;
    bool CanMerge(const urop* next) const override;
    bool Merge(urop* next) override;

    std::string text;
    int32_t position;
    IDocAttachmentList* attachments = nullptr; // owned

protected:
    bool RemoveText(CDocData* doc);
    bool PutTextBack(CDocData* doc);
    bool TakeAttachmentsOf(insertion& next);
};

class removal : public insertion
{
public:
    using insertion::insertion;
    const char* GetName() const override { return "deletion"; }
    int GetKind() const override { return OP_REMOVAL; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override;
    bool CanMerge(const urop* next) const override;
    bool Merge(urop* next) override;
};

class replacement : public urop
{
public:
    replacement(const std::string& oldText, const std::string& newText, int32_t position,
                IDocAttachmentList* oldList = nullptr, IDocAttachmentList* newList = nullptr);
    ~replacement() override;
    const char* GetName() const override { return "replacement"; }
    int GetKind() const override { return OP_REPLACEMENT; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override;
    bool CanMerge(const urop* next) const override;
    bool Merge(urop* next) override;

    std::string oldText;
    std::string newText;
    int32_t position;
    IDocAttachmentList* oldAttachments = nullptr; // owned
    IDocAttachmentList* newAttachments = nullptr; // owned

private:
    static bool Swap(CDocData* doc, int32_t position, const std::string& out, const std::string& in,
                     IDocAttachmentList* inList);
};

class selection : public urop
{
public:
    selection(int32_t first, int32_t last, bool caretAtStart)
        : first(first), last(last), caretAtStart(caretAtStart) {}
    const char* GetName() const override { return "selection"; }
    int GetKind() const override { return OP_SELECTION; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override { return Undo(doc, topLevel); }

    int32_t first;
    int32_t last; // inclusive
    bool caretAtStart;
};

class positioning : public urop
{
public:
    explicit positioning(int32_t caret) : caret(caret) {}
    const char* GetName() const override { return "positioning"; }
    int GetKind() const override { return OP_SELECTION; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override { return Undo(doc, topLevel); }

    int32_t caret;
};

class compound_urop : public urop
{
public:
    compound_urop() { operations.reserve(10); }
    ~compound_urop() override;
    const char* GetName() const override { return "compound"; }
    int GetKind() const override { return OP_COMPOUND; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override;
    virtual bool Add(urop* op, bool tryMerge);
    // An empty compound deletes itself (null); one operation is handed out alone.
    virtual urop* Collapse();

    bool IsEmpty() const { return operations.empty(); }
    urop* Last() const { return operations.empty() ? nullptr : operations.back(); }
    urop* TakeLast();
    void Clear();

    std::vector<urop*> operations; // owned, oldest first
};

class attribute : public urop
{
public:
    explicit attribute(int colorIndex) : colorIndex(colorIndex) {}
    const char* GetName() const override { return "background color"; }
    int GetKind() const override { return OP_ATTRIBUTE; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override { return Undo(doc, topLevel); }

    int colorIndex;
};

class ResizeAttachment : public urop
{
public:
    ResizeAttachment(int32_t number, int32_t width, int32_t height)
        : number(number), width(width), height(height) {}
    const char* GetName() const override { return "resize attachment"; }
    int GetKind() const override { return OP_RESIZE_ATTACHMENT; }
    bool Undo(CDocData* doc, bool topLevel) override;
    bool Redo(CDocData* doc, bool topLevel) override { return Undo(doc, topLevel); }

    int32_t number;
    int32_t width;
    int32_t height;
};

class undo_redo
{
public:
    explicit undo_redo(CDocData* owner) : m_owner(owner) {}
    virtual ~undo_redo() = default;
    virtual bool Record(CDocData* doc, urop* op, bool tryMerge);
    virtual bool Undo();
    virtual bool Redo();
    virtual std::string GetUndoName() const;
    virtual std::string GetRedoName() const;

    CDocData* GetOwner() const { return m_owner; }
    const compound_urop& GetUndoList() const { return m_undo; }
    const compound_urop& GetRedoList() const { return m_redo; }

protected:
    compound_urop m_undo;
    compound_urop m_redo;
    CDocData* m_owner;
};

} // namespace UndoRedo

class doc_undo_redo : public UndoRedo::undo_redo
{
public:
    explicit doc_undo_redo(CDocData* owner) : undo_redo(owner) { m_steps.reserve(10); }
    ~doc_undo_redo() override;
    bool Record(CDocData* doc, UndoRedo::urop* op, bool tryMerge) override;
    bool Undo() override;
    bool Redo() override;
    virtual void PushStep(UndoRedo::compound_urop* step);
    virtual void BeginStep(const std::string& name);
    virtual bool EndStep(CDocData* doc, bool keep);
    virtual void Suspend();
    virtual void Resume();

    int GetOpenStepCount() const { return static_cast<int>(m_steps.size()); }

private:
    // An entry without a compound is a suspended step.
    std::vector<std::unique_ptr<UndoRedo::compound_urop>> m_steps;
    // An emptied step of one operation, for the next step: a keystroke allocates no step.
    std::unique_ptr<UndoRedo::compound_urop> m_spareStep;
};

// The stack of the document in edit mode; null outside edit mode.
extern doc_undo_redo* theDocUndoRedo;
extern bool theDragStepOpen;
extern bool theStepRecordsCaret;

// Without a stack the operation is deleted and the answer is true. Off the user-interface
// thread the record is handed to it (inside a step of that thread's own, once it ends).
bool RecordDocUndo(CDocData* doc, UndoRedo::urop* op, bool tryMerge);
void SuspendUndoRecording();
void ResumeUndoRecording();

// Attachment work of the records, registered by the attachments subsystem. Without it records
// keep no attachments and resizing cannot be undone.
struct CUndoAttachmentOps
{
    // Copies the attachments of from that text refers to into into (created when null),
    // renumbering the commands of text; false when a copy failed.
    bool (*copyInText)(IDocAttachmentList* from, std::string& text, IDocAttachmentList*& into) = nullptr;
    // Moves every attachment of from into into, keeping their numbers.
    void (*takeOverAll)(IDocAttachmentList* into, IDocAttachmentList* from) = nullptr;
    // Reads (set false) or sets the size of an attachment; false when it is gone.
    bool (*size)(IDocAttachmentList* list, int number, int32_t& width, int32_t& height, bool set) = nullptr;
};
CUndoAttachmentOps& UndoAttachmentOps();
