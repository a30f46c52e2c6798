/*
 * Adds a thread context and the registered attachment lists to the editing fixture, and takes them
 * away before the base TearDown runs.
 */
#pragma once
// Editing tests of a note whose attachments are the program's file-attachment lists.

#include "document/DocAttachmentList.h"
#include "document/DocEditSupport.h"
#include "foundation/Threads.h"

class NoteAttachmentTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetThreadContext(&m_context);
        RegisterNoteAttachments();
    }
    void TearDown() override
    {
        // Assigns a fresh object through the returned reference, so no recorded operations reach
        // the next test.
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Install(nullptr);
        SetThreadContext(nullptr);
        EditTest::TearDown();
    }
    CFileAttachmentList& List() { return *dynamic_cast<CFileAttachmentList*>(doc.EnsureAttachments()); }

    CGlobalData m_context;
};
