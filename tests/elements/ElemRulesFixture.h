/*
 * Builds a small tree, a root file holding one topic, in which tests script the answers that the
 * element code asks for. Flags on the elements decide what kind they claim to be and whether they
 * permit an operation, while the host returns preset answers to questions and dialogs. Both sides
 * record the calls they get, so a test sets the answers, runs an operation and then inspects
 * counters and lists. Options, hosts and counters are global, so the fixture resets them before
 * each test and deletes the tree before it removes the message host.
 */
#pragma once
// A tree under a root data file for the read-only, permission, caption, current-element and
// delete tests: a data-file kind whose attempt to regain write access is scripted, kinds that
// stand for Recycle Bins, folder links, forms and Syncbases, and a host that records messages
// and answers the delete dialog as told.

#include <functional>
#include <thread>

#include "ElemFixture.h"
#include "elements/ElemOptions.h"
#include "foundation/FoundationHost.h"

// Kinds whose casts point at classes of later subsystems; the element model only tests them
// against null.
template <class Base>
struct AsKinds : Base {
    bool isFolderLink = false;
    bool isForm = false;
    bool isEMail = false;
    bool isSyncbase = false;
    bool isHandheldTarget = false;
    // The result is this same object under an unrelated type. It serves as a non-null mark;
    // reading a member through it would be undefined behaviour.
    CFolderLinkData* AsFolderLink() override { return isFolderLink ? reinterpret_cast<CFolderLinkData*>(this) : nullptr; }
    CFormData* AsForm() override { return isForm ? reinterpret_cast<CFormData*>(this) : nullptr; }
    CEMailData* AsEMail() override { return isEMail ? reinterpret_cast<CEMailData*>(this) : nullptr; }
    bool IsSyncbase() const override { return isSyncbase; }
    bool IsHandheldSyncTarget() const override { return isHandheldTarget; }
};

// A topic that answers the parent questions of a type change and records its deletions.
class RulesTopic : public AsKinds<TestTopic>
{
public:
    // Setting answered tells the caller that the return value is a decision, and the pointer may
    // be null. Other actions go on to TestTopic, so allowChildren has no effect on them.
    bool IsOperationAllowed(const COperationQuery& q, bool* answered) override
    {
        if (q.action == Op::ChildChangeType || q.action == Op::HoldChildType || q.action == Op::OpenFile) {
            if (answered) *answered = true;
            return allowChildren;
        }
        return TestTopic::IsOperationAllowed(q, answered);
    }
    // Notes the child and reports 1 without removing it, so the child stays in the tree and the
    // recorded pointer can still be examined.
    int DeleteChildWithConfirm(CElementData* child, bool) override
    {
        deleted.push_back(child);
        return 1;
    }
    // The target index counts after the removal: moving 0 to 2 in A, B, C leaves B, C and then
    // gives B, C, A. All children are renumbered, since each keeps its own index. Both indexes
    // must be in range; they are not checked here.
    bool MoveChild(int from, int to) override
    {
        CElementData* child = children[size_t(from)];
        children.erase(children.begin() + from);
        children.insert(children.begin() + to, child);
        for (size_t i = 0; i < children.size(); ++i) children[i]->SetIndexInParent(int(i));
        return true;
    }
    void InvalidateCurrentChild() override { ++invalidations; }
    // Steps to the child one place earlier in the list, and gives null for the first one.
    CElementData* GetNextVisibleSibling(CElementData* child) override
    {
        int i = IndexOfChild(child);
        return i > 0 ? children[size_t(i - 1)] : nullptr;
    }
    // Replaces a child by another (conversions).
    void ReplaceChild(CElementData* old, CElementData* replacement)
    {
        int i = IndexOfChild(old);
        children[size_t(i)] = replacement;
        replacement->SetParentElement(this);
        replacement->SetIndexInParent(i);
        old->SetParentElement(nullptr);
        delete old;
    }

    bool allowChildren = true;
    std::vector<CElementData*> deleted;
    int invalidations = 0;
};

// A data file: open in read-only mode when told, and a scripted attempt to regain write access.
class RulesFile : public RulesTopic
{
public:
    CFileData* AsFile() override { return reinterpret_cast<CFileData*>(this); }
    int GetTypeCode() const override { return ET_FILE; }
    // A source found by the base class wins; the file names itself only when there is none and its
    // own mode is on.
    CElementData* GetReadOnlySource() override
    {
        if (CElementData* source = CElementData::GetReadOnlySource()) return source;
        return readOnlyMode ? this : nullptr;
    }
    // The order of the checks decides whether an attempt is made. A file without a parent answers
    // 0 even in read-only mode, and one below a read-only source answers 1 with no attempt. The
    // base version of GetReadOnlySource is called on purpose: the override would return this file
    // itself and end the method before the attempt.
    int GetReadOnlyCode() override
    {
        if (IsInForeignRecycleBin(true)) return 1;
        if (!GetParentElement()) return 0;
        if (CElementData::GetReadOnlySource() || GetParentElement()->GetReadOnlySource()) return 1;
        if (!readOnlyMode) return 0;
        ++regainAttempts;
        // Runs before regainResult is read, so the callback can still change the outcome or alter
        // the tree in the middle of the attempt.
        if (onRegain) onRegain();
        // A result of 0 or of 2 and above ends read-only mode; 1 and negative values leave it on.
        // The result is returned unchanged in either case.
        if (regainResult >= 0 && regainResult != 1) readOnlyMode = false; // regained

        return regainResult;
    }
    std::string GetReadOnlyReasonText(bool forItemInside) override
    {
        return readOnlyMode && forItemInside ? "Read-Only: the data file of this item is open read-only." : "";
    }

    bool readOnlyMode = false;
    bool encrypted = false; // a password-protected body, opened with its password
    int regainResult = 0;
    int regainAttempts = 0;
    std::function<void()> onRegain;
};

// A note kind that answers every type change it is asked about and converts by replacing itself
// with a note of the target code.
class ConvertibleNote : public TestNote
{
public:
    int GetTypeCode() const override { return typeCode; }
    bool IsOperationAllowed(const COperationQuery& q, bool* answered) override
    {
        if (q.action == Op::ChangeInto) {
            if (answered) *answered = true;
            return true;
        }
        return TestNote::IsOperationAllowed(q, answered);
    }
    // Returns 1 whether it converts or refuses, so callers have to look at the tree to tell.
    // Refused attempts are counted as well. The parent must be a RulesTopic, as the cast is
    // unchecked, and ReplaceChild deletes this note, so no member may be used after it.
    int ConvertInto(int target, int) override
    {
        ++*conversions;
        if (refuse) return 1;
        auto* made = new ConvertibleNote;
        made->typeCode = target;
        made->conversions = conversions;
        made->SetCaption(GetCaption());
        static_cast<RulesTopic*>(GetParentElement())->ReplaceChild(this, made);
        return 1;
    }
    int typeCode = ET_NOTE;
    bool refuse = false;
    int ownConversions = 0;
    // Points at the note's own counter by default. The replacement inherits the pointer while this
    // note is deleted, so a test that converts should first point it at a counter that outlives
    // the note.
    int* conversions = &ownConversions;
};

class RulesHost : public TestHost, public IMessageHost, public IElementEMailGridHost
{
public:
    // A style of 0 or more marks a plain message, answered by messageAnswer; a negative one means
    // the question brings its own buttons and gets askAnswer. Texts of both sorts go into messages
    // but styles come from the first sort alone, so the two lists need not line up by index.
    CAnswer Ask(const CQuestion& question) override
    {
        messages.push_back(question.text);
        if (question.style >= 0) {
            styles.push_back(static_cast<unsigned>(question.style));
            return {messageAnswer, false};
        }
        askedButtons = question.buttons;
        return {askAnswer, false};
    }
    // The request is stored before the tick is filled in, so the recorded copy shows what the
    // caller passed and not the scripted reply.
    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        deleteRequests.push_back(request);
        request.createRecycleBin = tickCreateRecycleBin;
        return deleteAnswer;
    }
    bool CanUseRecycleBin(CElementData*) override { return recycleBinUsable; }
    // Counts the wish to create but makes nothing: the result is whatever bin the test has set, or
    // null.
    CElementData* CreateRecycleBin(bool create) override
    {
        if (create) ++recycleBinsCreated;
        return recycleBin;
    }
    void PostCommand(int command) override { commands.push_back(command); }
    void RemoveUndoRecordsOf(uint32_t stamp) override { forgottenStamps.push_back(stamp); }
    int GetGridHeaderTabs(CElementData*, CElementData*) override { return gridTabs; }
    std::string GetSelectorFilePath(CElementData*) override { return selectorFilePath; }
    void SetStatusText(const std::string& text, bool programStatus) override
    {
        statusText = text;
        statusToProgram = programStatus;
    }
    void OnCurrentElementChanged(CElementData* e, int value) override { handedOver.push_back({e, value}); }
    void LeaveFilterMode(bool) override
    {
        ++filterModeLeft;
        filterMode = false;
    }

    std::vector<std::string> messages;
    std::vector<unsigned> styles;
    int messageAnswer = Msg::IdOk;
    std::vector<CMessageButton> askedButtons;
    int askAnswer = Msg::IdCancel;
    std::vector<CDeleteDialogRequest> deleteRequests;
    int deleteAnswer = Msg::IdYes;
    bool tickCreateRecycleBin = false;
    bool recycleBinUsable = false;
    int recycleBinsCreated = 0;
    std::vector<int> commands;
    std::vector<uint32_t> forgottenStamps;
    int gridTabs = 0;
    std::string selectorFilePath;
    std::string statusText;
    bool statusToProgram = false;
    std::vector<std::pair<CElementData*, int>> handedOver;
    int filterModeLeft = 0;
};

// A root data file with one topic: root -> topic.
class RulesTest : public ElementTest
{
protected:
    // The rules host is installed after the base setup, so it is the one in force, and before the
    // first element is created. The globals are reset because they outlive a single test.
    void SetUp() override
    {
        ElementTest::SetUp();
        InstallElementHosts(&rules);
        FoundationHost().messages.Install(&rules);
        SetElementOptions(ElementOptions());
        OfferLinkOnly = true;
        StampCount = 1;
        CElementData::CurrentElementReloaded = false;
        root = new RulesFile;
        root->SetCaption("Overview");
        rules.root = root;
        topic = root->Add(new RulesTopic);
        topic->SetCaption("Projects");
    }
    void TearDown() override
    {
        // Cleared first so that it does not point into the tree while that is being deleted. The
        // host's root and bin pointers follow, as they may refer to elements of the same tree.
        CElementData::CurrentElement = nullptr;
        delete root;
        rules.root = nullptr;
        rules.recycleBin = nullptr;
        SetElementOptions(ElementOptions());
        OfferLinkOnly = true;
        FoundationHost().messages.Uninstall();
        ElementTest::TearDown();
    }
    // The parent takes the new note, so the returned pointer is for looking and setting and must
    // not be deleted by the test.
    template <class T = TestNote>
    T* AddNote(RulesTopic* parent, const std::string& caption)
    {
        T* note = parent->Add(new T);
        note->SetCaption(caption);
        return note;
    }
    // The type code lets an ordinary topic stand for another kind, such as a Recycle Bin.
    RulesTopic* AddTopic(RulesTopic* parent, const std::string& caption, int typeCode = ET_TOPIC)
    {
        RulesTopic* t = parent->Add(new RulesTopic);
        t->typeCode = typeCode;
        t->SetCaption(caption);
        return t;
    }

    RulesHost rules;
    RulesFile* root = nullptr;
    RulesTopic* topic = nullptr;
};
