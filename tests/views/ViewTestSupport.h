#pragma once
// Headless note views for tests: a note whose text a test sets, fixed metrics in the pool (a
// 16-pixel default font, 8 pixels a character) and a view with a client size of its own.

#include <memory>
#include <string>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocTestSupport.h"
#include "views/DCPool.h"
#include "views/DocLayout.h"
#include "views/DocViewHosts.h"

class ViewNote : public CDocData
{
public:
    void Set(const std::string& readable, int wrapMode = 1)
    {
        m_strText = D(readable);
        m_nCaret = 0;
        m_nAnchor = -1;
        SetWrapMode(wrapMode);
    }
    std::string& Raw() { return m_strText.Edit(); }
    void SetCaretRaw(int caret) { m_nCaret = caret; }
    void SetAttachmentList(IDocAttachmentList* list) { m_pAttachments = list; }
};

// Attachments 1..count exist; none has a picture of its own unless sized by the view.
class CountedAttachments : public IDocAttachmentList
{
public:
    explicit CountedAttachments(int count) : m_count(count) {}
    int GetCount() const override { return m_count; }
    bool Contains(int number) const override { return number >= 1 && number <= m_count; }
    bool HasData(int) const override { return true; }
    void Delete(int) override {}
    bool GetFileName(int, std::string&) const override { return false; }
    bool IsModified(bool) const override { return false; }
    IDocAttachmentList* Clone() const override { return new CountedAttachments(m_count); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}

private:
    int m_count;
};

class TestLayout : public CDocLayout
{
public:
    int attachmentWidth = 0; // 0: attachments have nothing of their own to show
    int attachmentHeight = 0;
    bool GetAttachmentSize(int, int& w, int& h) override
    {
        w = attachmentWidth, h = attachmentHeight;
        return attachmentWidth > 0;
    }
};

class ViewTest : public DocTest
{
protected:
    static constexpr int kCharWidth = 8;
    static constexpr int kLineHeight = 17; // ascent 12 + leading 1 + descent 4

    void SetUp() override
    {
        DocTest::SetUp();
        TheDCPool().SetMeasuringContext(std::make_unique<CFixedMetricsContext>(96));
        LOGFONT& font = DocumentDefaultFonts().note;
        font = LOGFONT{};
        font.lfHeight = -16;
        font.lfWeight = FW_NORMAL;
        std::snprintf(font.lfFaceName, LF_FACESIZE, "Arial");
        CDocLayout::SetSideMarginFromResolution(96); // 4 pixels
        RegisterNoteViews();
    }
    void TearDown() override
    {
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        DocTest::TearDown();
    }
    // A view of the note whose text area is `chars` characters wide and `rows` lines high.
    void Open(const std::string& readable, int chars = 10, int rows = 5, int wrapMode = 1)
    {
        note.Set(readable, wrapMode);
        view.SetClientArea(chars * kCharWidth + 2 * CDocLayout::SideMargin(), rows * kLineHeight);
        view.AttachElement(&note);
        view.LayOutTo(-1);
    }
    std::string LineText(int n)
    {
        const LineDescription& line = view.m_lines[n];
        return R(note.GetTextRef().substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)));
    }
    std::string Lines()
    {
        std::string all;
        for (int n = 0; n < view.m_lines.GetSize(); ++n)
            all += (n ? "/" : "") + LineText(n);
        return all;
    }

    ViewNote note;
    TestLayout view;
};
