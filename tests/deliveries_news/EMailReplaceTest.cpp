// A replace and an e-mail's sender: while the replace dialog exists, the "From" list of an
// e-mail being written (the sender's account) is not searched, and a replace run leaves it alone;
// the Find dialog's search, and the other header fields, still reach it.
#include "DeliveriesFixture.h"

#include <memory>

#include "elements/ElemReplace.h"
#include "forms/ListField.h"
#include "search/Replace.h"
#include "search/Search.h"

namespace {

class EMailReplaceTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        accounts.accounts = {{"Office", "Ann Smith", "ann@example.org"}};
        accounts.defaultAccount = 0;
    }
    void TearDown() override
    {
        theReplaceMode = false;
        engine.reset();
        DeliveriesTest::TearDown();
    }
    // The engine as the replace dialog runs it (replace mode on) or as the Find dialog does.
    int Occurrences(const std::string& key, bool replaceMode)
    {
        theReplaceMode = replaceMode;
        engine = std::make_unique<CSearch>(root, nullptr);
        engine->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        engine->SetCountAll(true);
        engine->SetRespectBarriers(false);
        engine->SetSearchString(key);
        engine->Start(true, false);
        return engine->GetOccurrences();
    }
    static CComboBoxField* SenderOf(CEMailData* mail)
    {
        CElementData* from = Child(mail, "From");
        return from ? from->AsListField() : nullptr;
    }

    std::unique_ptr<CSearch> engine;
};

TEST_F(EMailReplaceTest, TheSenderListOfAnEMailBeingWrittenIsNotSearchedWhileReplacing)
{
    CEMailData* outgoing = AddEMail(false, "Minutes");
    CComboBoxField* sender = SenderOf(outgoing);
    ASSERT_NE(sender, nullptr);
    ASSERT_EQ(sender->GetSearchType(), 0x40000);
    // A received e-mail's sender is a text field: it takes part in both.
    CEMailData* received = AddEMail(true, "Lunch");
    SetFieldTextOf(received, "From", "ann@example.org");

    const int found = Occurrences("From", false);
    const int replacing = Occurrences("From", true);
    EXPECT_LT(replacing, found) << "the Find dialog counts the sender list";
    EXPECT_GT(replacing, 0) << "the received sender still counts";
    // The same tree with a sender list that does not hold the key counts as many.
    sender->SetCaption("Sender");
    EXPECT_EQ(Occurrences("From", true), replacing) << "only the sender list drops out";
}

// The field's caption names its role: a Replace All over the e-mail being written renames the
// other header fields that hold the key, never its sender list.
TEST_F(EMailReplaceTest, ReplaceAllLeavesTheSenderListAsItWas)
{
    CEMailData* outgoing = AddEMail(false, "From the board");
    CComboBoxField* sender = SenderOf(outgoing);
    ASSERT_NE(sender, nullptr);
    const std::string chosen = sender->GetText();
    const int listed = sender->GetListCount();

    ASSERT_GT(Occurrences("From", true), 0);
    CReplaceTarget target;
    target.item = outgoing;
    uint32_t options = FRF_TEXTS | FRF_CAPTIONS | FRF_REPLACE_ALL;
    bool cancelled = false;
    const int total = RunReplace(*engine, target, "To", options, engine->GetOccurrences(), cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_GT(total, 0);
    EXPECT_EQ(Child(outgoing, "Subject")->AsDocument()->GetText().find("From"), std::string::npos)
        << "the subject's hit is replaced";
    ASSERT_EQ(SenderOf(outgoing), sender) << "the sender list keeps its caption";
    EXPECT_EQ(sender->GetCaption(), "From");
    EXPECT_EQ(sender->GetSearchType(), 0x40000);
    EXPECT_EQ(sender->GetText(), chosen);
    EXPECT_EQ(sender->GetListCount(), listed);
}

} // namespace
