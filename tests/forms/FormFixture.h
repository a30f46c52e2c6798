#pragma once
// Form tests run in the topic fixture with the note and form kinds registered and the date
// picture m/d/yyyy.

#include <string>

#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/DateUtil.h"
#include "topics/TopicFixture.h"

class FormTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterForms();
        SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM",
                                                  "PM", ":"));
    }
    void TearDown() override
    {
        SetDateTimeSettings(m_savedDates);
        TopicTest::TearDown();
    }

    // A form in the root with the given caption.
    CFormData* AddForm(const std::string& caption)
    {
        auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        form->SetCaption(caption);
        EXPECT_GE(root->AppendChild(form), 0);
        return form;
    }
    // The field's text without the end marker.
    static std::string TextOf(CElementData* field)
    {
        std::string text = field->AsDocument()->GetTextRef();
        if (!text.empty() && text.back() == '\x17')
            text.pop_back();
        return text;
    }
    static void SetFieldText(CElementData* field, const std::string& text)
    {
        field->AsDocument()->SetText(text, false);
    }

private:
    DateTimeSettings m_savedDates = *GetDateTimeSettings();
};
