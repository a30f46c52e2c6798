#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/NewMailIndicator.h"
#include "document/DocData.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "support/ScopedHost.h"
#include "topics/CollData.h"

namespace {

class CRecordedSigns : public INewMailSigns
{
public:
    void ShowNewMailSigns(bool on) override { shown.push_back(on); }
    void MakeCurrent(CElementData& item) override { current = &item; }
    std::vector<bool> shown;
    CElementData* current = nullptr;
};

class CRecordedSound : public INewMailSound
{
public:
    void PlayEMailSound(const std::string& sound) override { played.push_back(sound); }
    std::vector<std::string> played;
};

// The pictures the toolbar's buttons were given, in order.
class CRecordedToolbar : public IAppServicesHost
{
public:
    void SetToolbarButtonImage(std::uint32_t command, int image) override { images.emplace_back(command, image); }
    std::vector<std::pair<std::uint32_t, int>> images;
};

// The Deliveries and filters of the tree, by topic.
class CRuleTable : public INewMailRules
{
public:
    CRule GetNewMailRule(CCollectionData& topic) override
    {
        const auto found = rules.find(&topic);
        return found == rules.end() ? CRule{} : found->second;
    }
    std::map<const CCollectionData*, CRule> rules;
};

// A topic that turns into a Recycle Bin once it is in the tree (a second bin is not inserted).
class CRecycleBinTopic : public CCollectionData
{
public:
    int GetTypeCode() const override { return bin ? ET_RECYCLE_BIN : CCollectionData::GetTypeCode(); }
    bool bin = false;
};

using ERule = INewMailRules::ERule;

class NewMailIndicatorTest : public AppTreeTest
{
protected:
    void SetUp() override
    {
        AppTreeTest::SetUp();
        theAppSettings.showNewMailIconForIncomingMail = 1;
    }
    void TearDown() override
    {
        theAppSettings = CAppSettings();
        AppTreeTest::TearDown();
    }
    // A new topic of the root that is the rule given.
    CCollectionData* Rule(ERule rule, bool noAlert = false, CCollectionData* parent = nullptr)
    {
        auto* topic = new CCollectionData;
        EXPECT_GE((parent ? parent : root)->AppendChild(topic), 0);
        rules.rules[topic] = {rule, noAlert};
        return topic;
    }
    // An arrived message in the delivery, unread unless told.
    CElementData* Arrive(CCollectionData* into, bool unread = true)
    {
        auto* mail = new CDocData;
        EXPECT_GE(into->AppendChild(mail), 0);
        mail->SetTodo(unread);
        indicator.AddNewMail(mail);
        return mail;
    }

    CRecordedSigns signs;
    CScopedHost<INewMailSigns> scope{AppHost().newMailSigns, &signs};
    CRecordedSound sound;
    CScopedHost<INewMailSound> soundScope{AppHost().newMailSound, &sound};
    CRuleTable rules;
    CScopedHost<INewMailRules> rulesScope{AppHost().newMailRules, &rules};
    CRecordedToolbar toolbar;
    CScopedHost<IAppServicesHost> toolbarScope{FoundationHost().appServices, &toolbar};
    CNewMailIndicator indicator;
};

TEST_F(NewMailIndicatorTest, TwoArrivalsShowTheSignsAndReadingEitherClearsThemForBoth)
{
    auto* delivery = new CCollectionData;
    ASSERT_GE(root->AppendChild(delivery), 0);
    CElementData* first = Arrive(delivery);
    CElementData* second = Arrive(delivery);
    indicator.AddNewMail(first); // listed once
    EXPECT_EQ(indicator.GetNewMessages().size(), 2u);
    indicator.CheckNewMailAlert();
    EXPECT_TRUE(indicator.IsShown());
    indicator.CheckNewMailAlert(); // already shown: nothing more
    EXPECT_EQ(signs.shown, std::vector<bool>{true});

    indicator.OpenNewMail();
    EXPECT_EQ(signs.current, second) << "the newest arrival";

    // Something else read changes nothing; the first message read clears everything.
    auto* other = new CDocData;
    ASSERT_GE(delivery->AppendChild(other), 0);
    indicator.MarkNewMailRead(other);
    EXPECT_TRUE(indicator.IsShown());
    indicator.MarkNewMailRead(first);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(signs.shown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(indicator.GetNewMessages().empty()) << "the other is no longer counted";
    indicator.MarkNewMailRead(second);
    EXPECT_EQ(signs.shown.size(), 2u);
    // The Get Mail button shows the red envelope while the signs are on.
    EXPECT_EQ(toolbar.images, (std::vector<std::pair<std::uint32_t, int>>{{798u, 27}, {798u, 16}}));
}

TEST_F(NewMailIndicatorTest, TheSoundPlaysOncePerArrivalAlsoForMailFiledAsRead)
{
    theAppSettings.eMailSound = "/usr/share/sounds/mail.oga";
    Arrive(root);
    Arrive(root);
    indicator.CheckNewMailAlert();
    EXPECT_EQ(sound.played, std::vector<std::string>{"/usr/share/sounds/mail.oga"}) << "one sound for the receive";
    indicator.ShowNewMailIndicator(false);
    indicator.CheckNewMailAlert();
    EXPECT_EQ(sound.played.size(), 1u) << "nothing new arrived";

    // Mail of a Delivery that gives no alert shows no signs but is heard, once.
    CCollectionData* quiet = Rule(ERule::Delivery, true);
    Arrive(quiet, false);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(sound.played.size(), 2u);
    indicator.CheckNewMailAlert();
    EXPECT_EQ(sound.played.size(), 2u);

    // Off, or no sound named, or the arrival deleted before the check: silence.
    struct Case
    {
        int play;
        const char* name;
        bool deleted;
    } cases[] = {{0, "MailBeep", false}, {1, "", false}, {1, "MailBeep", true}};
    for (const Case& c : cases) {
        indicator.RemoveNewMail(nullptr);
        theAppSettings.playEMailSound = c.play;
        theAppSettings.eMailSound = c.name;
        CElementData* mail = Arrive(quiet, false);
        if (c.deleted)
            quiet->RemoveChild(mail, true);
        indicator.CheckNewMailAlert();
        EXPECT_EQ(sound.played.size(), 2u) << c.play << " '" << c.name << "'";
    }
}

TEST_F(NewMailIndicatorTest, MailOfANoAlertRuleOrWithTheSettingOffShowsNothing)
{
    Arrive(Rule(ERule::Filter, true));
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
    theAppSettings.showNewMailIconForIncomingMail = 0;
    Arrive(root, true);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_TRUE(signs.shown.empty());
    // A message deleted before the check brings no signs either.
    theAppSettings.showNewMailIconForIncomingMail = 1;
    indicator.RemoveNewMail(nullptr);
    CElementData* gone = Arrive(root, true);
    root->RemoveChild(gone, true);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
}

TEST_F(NewMailIndicatorTest, ReadingATopicReadsTheMessagesInsideIt)
{
    auto* filter = new CCollectionData;
    ASSERT_GE(root->AppendChild(filter), 0);
    auto* inner = new CCollectionData;
    ASSERT_GE(filter->AppendChild(inner), 0);
    Arrive(inner);
    indicator.CheckNewMailAlert();
    ASSERT_TRUE(indicator.IsShown());
    indicator.MarkNewMailRead(root);
    EXPECT_FALSE(indicator.IsShown());
}

TEST_F(NewMailIndicatorTest, TheAlertClassComesFromTheInnermostDeliveryOrFilter)
{
    struct Case
    {
        ERule rule;
        bool noAlert;
        int showOnNewDelivery, timeout, outside;
        ENewMailAlert expected;
    } cases[] = {
        {ERule::Filter, false, 1, 0, 1, ENewMailAlert::Now},
        {ERule::Filter, true, 1, 0, 1, ENewMailAlert::None},
        {ERule::Delivery, false, 0, 10, 0, ENewMailAlert::Now},
        {ERule::Delivery, true, 1, 0, 1, ENewMailAlert::None},
        {ERule::MailingList, false, 1, 0, 1, ENewMailAlert::Now},
        {ERule::MailingList, false, 1, 10, 1, ENewMailAlert::Delayed},
        {ERule::MailingList, false, 0, 10, 1, ENewMailAlert::None},
        {ERule::MailingList, true, 1, 10, 1, ENewMailAlert::None},
        {ERule::None, false, 0, 0, 1, ENewMailAlert::Now},
        {ERule::None, false, 1, 0, 0, ENewMailAlert::None},
    };
    for (const Case& c : cases) {
        theAppSettings.showRedIconOnNewDelivery = c.showOnNewDelivery;
        theAppSettings.redIconTimeoutForNewMail = c.timeout;
        theAppSettings.showNewMailIconForOutgoingMail = c.outside;
        // The rule holds the message through a plain topic.
        CCollectionData* rule = Rule(c.rule, c.noAlert);
        auto* folder = new CCollectionData;
        ASSERT_GE(rule->AppendChild(folder), 0);
        auto* mail = new CDocData;
        ASSERT_GE(folder->AppendChild(mail), 0);
        EXPECT_EQ(GetNewMailAlertClass(*mail), c.expected)
            << int(c.rule) << " " << c.noAlert << " " << c.showOnNewDelivery << " " << c.timeout << " " << c.outside;
    }

    // Innermost first: a Delivery inside a filter that gives no alert decides for its mail.
    theAppSettings = CAppSettings();
    CCollectionData* filter = Rule(ERule::Filter, true);
    CCollectionData* delivery = Rule(ERule::Delivery, false, filter);
    auto* mine = new CDocData;
    ASSERT_GE(delivery->AppendChild(mine), 0);
    auto* filtered = new CDocData;
    ASSERT_GE(filter->AppendChild(filtered), 0);
    EXPECT_EQ(GetNewMailAlertClass(*mine), ENewMailAlert::Now);
    EXPECT_EQ(GetNewMailAlertClass(*filtered), ENewMailAlert::None);
}

TEST_F(NewMailIndicatorTest, MailOfAMailingListWithATimeOutShowsTheSignsOnlyAfterIt)
{
    theAppSettings.redIconTimeoutForNewMail = 10;
    CCollectionData* list = Rule(ERule::MailingList);
    Arrive(list);
    indicator.CheckNewMailAlert(1000);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(indicator.GetRedIconDeadline(), 1600);
    EXPECT_TRUE(sound.played.empty()) << "no sound while the time-out runs";
    // A later arrival and the idle checks before the deadline change nothing.
    Arrive(list);
    indicator.CheckNewMailAlert(1300);
    indicator.CheckNewMailIdle(1599);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(indicator.GetRedIconDeadline(), 1600);
    EXPECT_TRUE(signs.shown.empty());
    indicator.CheckNewMailIdle(1600);
    EXPECT_TRUE(indicator.IsShown());
    EXPECT_EQ(indicator.GetRedIconDeadline(), 0);
    EXPECT_EQ(sound.played, std::vector<std::string>{"MailBeep"});
    EXPECT_EQ(toolbar.images, (std::vector<std::pair<std::uint32_t, int>>{{798u, 27}}));

    // Mail that asks for the signs at once does not wait for a running time-out.
    indicator.ShowNewMailIndicator(false);
    Arrive(list);
    indicator.CheckNewMailAlert(2000);
    EXPECT_EQ(indicator.GetRedIconDeadline(), 2600);
    Arrive(Rule(ERule::Delivery));
    indicator.CheckNewMailAlert(2001);
    EXPECT_TRUE(indicator.IsShown());
    EXPECT_EQ(indicator.GetRedIconDeadline(), 0);
    EXPECT_EQ(sound.played.size(), 2u);

    // Waiting mail deleted before the deadline: no signs then, and the deadline is dropped.
    indicator.ShowNewMailIndicator(false);
    CElementData* gone = Arrive(list);
    indicator.CheckNewMailAlert(3000);
    list->RemoveChild(gone, true);
    indicator.CheckNewMailIdle(3600);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(indicator.GetRedIconDeadline(), 0);
    EXPECT_EQ(sound.played.size(), 2u);
}

TEST_F(NewMailIndicatorTest, ExcludedTopicsAndSilentMailingListsGiveNeitherSignsNorSound)
{
    auto* bin = new CRecycleBinTopic;
    ASSERT_GE(root->AppendChild(bin), 0);
    bin->bin = true;
    Arrive(bin);
    Arrive(Rule(ERule::Delivery, false, bin)); // a Delivery in the bin
    theAppSettings.showRedIconOnNewDelivery = 0;
    Arrive(Rule(ERule::MailingList));
    indicator.CheckNewMailAlert(100);
    indicator.CheckNewMailIdle(100000);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_TRUE(sound.played.empty());

    // A filter that gives no alert: still no signs, but the mail is heard.
    Arrive(Rule(ERule::Filter, true));
    indicator.CheckNewMailAlert(200);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(sound.played, std::vector<std::string>{"MailBeep"});

    // A message outside any topic asks for the signs at once.
    auto loose = std::make_unique<CDocData>();
    indicator.AddNewMail(loose.get());
    indicator.CheckNewMailAlert(300);
    EXPECT_TRUE(indicator.IsShown());
    indicator.ShowNewMailIndicator(false);
}

} // namespace
