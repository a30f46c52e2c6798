/*
 * Lets note editing tests work on the program's own attachment lists. SetUp sets the thread
 * context before registering the attachments, and TearDown undoes both before the base class
 * cleans up.
 */
#pragma once
// Editing tests of a note whose attachments are the program's attachment lists.

#include "attachments/Attachment.h"
#include "document/DocEditSupport.h"
#include "document/DocUndo.h"
#include "foundation/Threads.h"

class NoteAttachmentTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetThreadContext(&m_context);
        RegisterAttachments();
    }
    void TearDown() override
    {
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        // The context is a member of this fixture, so the pointer to it must not outlast the test.
        SetThreadContext(nullptr);
        EditTest::TearDown();
    }
    CAttachmentList& List() { return *dynamic_cast<CAttachmentList*>(doc.EnsureAttachments()); }

    CGlobalData m_context;
};
