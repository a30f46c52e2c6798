/*
 * Connects deliveries, e-mail filters and news to the rest of the program by installing small
 * answer objects into the hooks of its hosts. Many of them ask an element through AsDelivery or
 * AsEMailFilter what it is, then answer from its fields or pass the call to a free function. The
 * objects are static locals of the install function, so the pointers the hooks hold stay valid
 * after it returns. The e-mail item settings and the note conversions also remember the hook's
 * previous holder and pass calls on to it.
 */
#include "deliveries_news/DeliveriesNewsInstall.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "commands/GroupAddresses.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryRecipients.h"
#include "deliveries_news/DeliverySending.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/MailSorting.h"
#include "deliveries_news/NewsCommands.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsPosting.h"
#include "deliveries_news/StringFieldRCM.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "email/EMailHost.h"
#include "email/MailRules.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "forms/CellFields.h"
#include "topics/Undo.h"
#include "email/NewEMail.h"
#include "email/Recipients.h"
#include "email/EMailData.h"
#include "email/ReceivedMessage.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsgroupData.h"
#include "foundation/ColorUtil.h"
#include "platform/AsciiText.h"
#include "topics/TopicsHost.h"

namespace {

class CMailRuleAnswers final : public IMailRuleAnswers
{
public:
    int32_t GetRulePriority(CElementData& rule) override
    {
        if (CDeliveryData* delivery = rule.AsDelivery()) return delivery->m_priority;
        if (CEMailFilterData* filter = rule.AsEMailFilter()) return filter->m_nPriority;
        // An element that is neither kind gets 5, the priority a new delivery starts with in
        // SetDefaults.
        return 5;
    }
    void SortReturnedMail(CEMailData& email, CInternetMessage* message) override
    {
        UndeliverableEMailSorter().SortReturnedMail(email, message);
    }
    CCollectionData* FindMatchingEMailFilter(CEMailData& email, CInternetMessage* message) override
    {
        (void)message;
        return ::FindMatchingEMailFilter(email);
    }
    CCollectionData* FindDeliveryByAddress(const std::string& address) override
    {
        return ::FindDeliveryByAddress(address, false);
    }
    void ApplyEMailFilter(CCollectionData& filter, CEMailData& email, CInternetMessage* message, bool& keepMessage,
                          bool& deleted) override
    {
        // The leading "::" names the free function. Without it the lookup would stop at this
        // member, which has the same name.
        if (CEMailFilterData* f = filter.AsEMailFilter()) ::ApplyEMailFilter(*f, email, message, keepMessage, deleted);
    }
    void FileEMailIntoDelivery(CCollectionData& delivery, CEMailData& email, bool& handled) override
    {
        // Here the "::" matters most: a delivery is also a CCollectionData, so the unqualified
        // call would fit this member and recurse without end.
        if (CDeliveryData* d = delivery.AsDelivery()) ::FileEMailIntoDelivery(*d, email, handled);
    }
    CCollectionData* NewDeliveryFor(const std::string& name, const std::string& address,
                                    CCollectionData* filter) override
    {
        // The new delivery stands in no tree and goes to the caller as a plain pointer. Its
        // constructor has already registered it among the mail rules, with the default priority.
        auto* delivery = new CDeliveryData(name.c_str(), address.c_str(), false);
        delivery->m_flags |= CDeliveryData::FlagCreatedAutomatically;
        if (CEMailFilterData* f = filter ? filter->AsEMailFilter() : nullptr) {
            // Each non-zero action of the filter becomes 2. A filter's 3, for instance, is not
            // taken over as 3, which the delivery's option word records as deletion.
            delivery->m_newMessageAction = f->m_nNewMessageAction != 0 ? 2 : 0;
            delivery->m_priority = f->m_nPriority;
            // Registered a second time because the delivery's place among the rules depends on its
            // priority, which has just changed.
            delivery->EnterMailRules();
        }
        return delivery;
    }
    int GetNewMessageAction(CCollectionData& rule) override
    {
        if (CDeliveryData* delivery = rule.AsDelivery()) return delivery->m_newMessageAction;
        if (CEMailFilterData* filter = rule.AsEMailFilter()) return filter->m_nNewMessageAction;
        return 0;
    }
    bool FileLanEMailByFilters(CEMailData& email) override { return FileItemByCaptionFilter(&email); }
};

class CSenderEncryption final : public IReceivedEncryptionLookup
{
public:
    AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address) override
    {
        AutoEncryptionSettings answer;
        CAutoEncryptionSettings settings;
        // With no settings for the address the answer keeps its default values.
        if (!GetAutomaticEncryption(address, settings)) return answer;
        // The two kinds tested by name map to their own methods; whatever else arrives here is
        // answered as PGP.
        answer.method = settings.m_kind == CAutoEncryptionSettings::KindPassword ? AutoEncryptionSettings::kPassword
                        : settings.m_kind == CAutoEncryptionSettings::KindSmime  ? AutoEncryptionSettings::kSmime
                                                                                 : AutoEncryptionSettings::kPgp;
        answer.password = settings.m_password;
        // What composing encrypts to and signs with.
        answer.pgpRecipients = settings.m_recipientKeys;
        answer.pgpSign = settings.m_sign != 0;
        answer.pgpSigner = settings.m_signingKey;
        return answer;
    }
};

// The e-mail items' keys of the section "EMail", then the returned-mail sorter's.
class CSorterSettings final : public IEMailItemSettings
{
public:
    // The holder the hook had before this object, set at installation; null when there was none.
    IEMailItemSettings* items = nullptr;
    void ExchangeEMailItemSettings(CSettingsIniFile& file) override
    {
        // The earlier holder exchanges its keys first and the sorter follows, in writing as in
        // reading.
        if (items) items->ExchangeEMailItemSettings(file);
        UndeliverableEMailSorter().ExchangeSettings(file);
    }
};

// The confirmation rule a delivery or e-mail filter keeps for receipt requests.
class CConfirmationRules final : public IMailTargetRules
{
public:
    int GetConfirmRequests(CElementData& target) override
    {
        if (CDeliveryData* delivery = target.AsDelivery()) return delivery->m_confirmRequests;
        if (CEMailFilterData* filter = target.AsEMailFilter()) return filter->m_nConfirmRequests;
        // An element without a rule of its own answers -1, which keeps it apart from a stored rule
        // of 0.
        return -1;
    }
    void SetConfirmRequests(CElementData& target, int rule) override
    {
        // Only a delivery or a filter goes on to the two calls at the end. Another element returns
        // early, so that it is not marked as modified without a change.
        if (CDeliveryData* delivery = target.AsDelivery())
            delivery->m_confirmRequests = rule;
        else if (CEMailFilterData* filter = target.AsEMailFilter())
            filter->m_nConfirmRequests = rule;
        else
            return;
        target.SetModified(true);
        DeliveriesNewsHost().headers.Get().RefreshHeader(target);
    }
    // The target's sound, once for a receiving run.
    void OnMailTaken(CElementData& target, CEMailData& /*email*/) override
    {
        if (CDeliveryData* delivery = target.AsDelivery())
            delivery->Play();
        else if (CEMailFilterData* filter = target.AsEMailFilter())
            filter->Play();
    }
    bool SendsAcknowledgments(CElementData& target) override
    {
        if (CDeliveryData* delivery = target.AsDelivery()) return delivery->m_nAutoConfirm != 0;
        if (CEMailFilterData* filter = target.AsEMailFilter()) return filter->m_nAutoConfirm != 0;
        return false;
    }
    bool MayAcknowledge(CElementData& target, CEMailData& email, const CInternetMessage* message,
                        const std::string& address) override
    {
        return MayAcknowledgeMail(target, email, message, address);
    }
};

// What a new e-mail takes from the Delivery it is made in.
class CNewEMailDeliveries final : public INewEMailDeliveries
{
public:
    bool GetDeliveryProfile(CElementData& item, CDeliveryProfile& profile) override
    {
        // For an item that is no delivery the answer is false and the profile is left as the
        // caller filled it.
        CDeliveryData* delivery = item.AsDelivery();
        if (!delivery)
            return false;
        profile.greeting = delivery->m_greetingBefore;
        profile.closing = delivery->m_greetingAfter;
        profile.names = {delivery->m_firstName, delivery->m_lastName, delivery->m_title};
        profile.defaultAddress = delivery->GetDefaultAddress();
        profile.accountName = delivery->m_accountName;
        profile.group = delivery->IsGroup();
        profile.mailAction = delivery->m_newMessageAction;
        profile.confirmDelivery = (delivery->m_flags & CDeliveryData::FlagConfirmDelivery) != 0;
        profile.removeOpeningLines = (delivery->m_flags & CDeliveryData::FlagRemoveOpeningLines) != 0;
        return true;
    }
    int GetFilterMailAction(CElementData& item) override
    {
        CEMailFilterData* filter = item.AsEMailFilter();
        // The -1 says that the item is no filter, since 0 is an action a filter can really have.
        return filter ? filter->m_nNewMessageAction : -1;
    }
    void FillAddressFields(CElementData& item, CEMailData& email) override
    {
        CDeliveryData* delivery = item.AsDelivery();
        if (!delivery)
            return;
        if (delivery->IsGroup()) {
            // The cast is unchecked: it relies on IsGroup being true for nothing but a
            // CGroupDeliveryData.
            static_cast<CGroupDeliveryData*>(delivery)->FillGroupAddressFields(&email);
            return;
        }
        const std::string address = delivery->GetDefaultAddress();
        // The "To" field is written only when it exists, is a document and the delivery has a
        // default address; otherwise the e-mail keeps what it had.
        CElementData* to = email.FindChildByCaption("To", 0, 1, true);
        if (to && to->AsDocument() && !address.empty())
            to->AsDocument()->SetText(BuildRecipientReference(delivery->GetFullName(), std::string(), address, nullptr),
                                      false);
    }
};

// The live news settings, read and written with the application's. Reading replaces every
// account, which the requests of running news work point at: while such work runs, the live
// settings stay as they are.
class CNewsSettingsAnswers final : public INewsSettings
{
public:
    bool ExchangeNewsSettings(CSettingsIniFile& file, const CSettingsIniFile* previous, bool otherInstance) override
    {
        // Writing only reads the live accounts, so it needs no lock and goes ahead while news work
        // runs.
        if (file.IsWriteMode()) {
            TheNewsOptions().Exchange(file, otherInstance, previous);
            return true;
        }
        // A lock that already stands is used as it is and left to its holder; only a lock taken
        // here is released after the exchange. If none can be had, the settings are not read, yet
        // the answer is still true.
        const bool locked = AreNewsSettingsLocked();
        if (!locked && !LockNewsSettings(true)) {
            TraceOut("News settings not read again: news work is running\n");
            return true;
        }
        TheNewsOptions().Exchange(file, otherInstance, previous);
        if (!locked) LockNewsSettings(false);
        return true;
    }
};

constexpr int kChangeIntoNewsArticleUndo = 23;

// Null answers false, so GetChildAt's result can be passed in unchecked. Both tests are needed
// because the caller goes on to use AsDocument without asking again.
bool IsTextKind(CElementData* child) { return child && child->AsField() && child->AsDocument(); }

// A new outgoing article for item (a topic or a note) in no tree: the fields of its time and
// sender removed, the caption its "Subject", the nearest newsgroup its "Account" and
// "Newsgroups", and body appended to its "Message" when given.
CNewsArticleData* MakeArticleOf(CElementData& item, const std::string* body)
{
    // The group is looked up from item, because the new article has no ancestors to search.
    CNewsgroupData* group = FindNewsgroupAncestor(&item);
    // The unique_ptr frees the article if a later step throws; release hands it to the caller at
    // the end.
    std::unique_ptr<CNewsArticleData> article(NewNewsArticle(std::string(), std::string(), 2));
    if (!article)
        return nullptr;
    CUndoSuspender quiet;
    // The copy would put the item's caption in place of the article's own, so that one is saved
    // before and set again after it.
    const std::string pattern = article->GetCaption();
    // The qualified call runs the copy of CElementData itself and no override of it, since item is
    // a topic or a note and not an article.
    article->CElementData::CopyFrom(item, false, true);
    article->SetCaption(pattern);
    if (group)
        article->m_accountName = group->m_accountName;
    // Runs from the last child to the first because children are removed on the way. Removing
    // index 3 moves only the children behind it, which are already done; 2, 1 and 0 keep their
    // places.
    for (int i = article->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = article->GetChildAt(i);
        if (!IsTextKind(child))
            continue;
        const std::string caption = child->GetCaption();
        CDocData& field = *child->AsDocument();
        // "time" may stand anywhere in the caption and in any case, so "Date/Time" matches, while
        // the other fields are found by their whole caption. After the removal neither child nor
        // field may be used, which the else chain sees to.
        if (LowerAscii(caption).find("time") != std::string::npos || EqualsNoCaseAscii(caption, "From"))
            article->RemoveChildAt(i, true);
        else if (EqualsNoCaseAscii(caption, "Subject"))
            field.SetText(item.GetCaption(), false);
        else if (group && EqualsNoCaseAscii(caption, "Account"))
            field.SetText(group->m_accountName, false);
        else if (group && EqualsNoCaseAscii(caption, "Newsgroups"))
            field.SetText(group->m_groupName, false);
        else if (body && EqualsNoCaseAscii(caption, "Message"))
            field.AppendText(*body);
    }
    return article.release();
}

// Plain notes change into news articles; the other kinds go to the conversions installed before.
class CNewsNoteConversions final : public INoteConversions
{
public:
    bool ConvertsNote(CDocData& note, int typeCode) override
    {
        // This kind is decided here and not passed along the chain: a plain note converts, and
        // other notes are refused.
        if (typeCode == ET_NEWS_ARTICLE)
            return note.GetTypeCode() == ET_NOTE;
        return next && next->ConvertsNote(note, typeCode);
    }
    bool ConvertNote(CDocData& note, int typeCode, int& result) override
    {
        if (typeCode != ET_NEWS_ARTICLE)
            return next && next->ConvertNote(note, typeCode, result);
        // True with a result of 0 tells the caller that the request was dealt with here but
        // nothing changed. That is the outcome for a note of another kind, one without a parent to
        // put the article into, or a read-only one.
        result = 0;
        if (note.GetTypeCode() != ET_NOTE || !note.GetParent() || note.IsReadOnly(true))
            return true;
        // The text must be in memory before it is copied into body, from which the article's
        // "Message" is then filled.
        note.EnsureTextLoaded();
        std::string body = note.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
        RemoveAttachmentCommandsFrom(body);
        result = ReplaceFieldBy(note, MakeArticleOf(note, &body), kChangeIntoNewsArticleUndo);
        return true;
    }

    // The conversions installed before this object, asked for the kinds it does not handle; null
    // ends the chain.
    INoteConversions* next = nullptr;
};

// The delivery and the news article that an empty topic changes into.
class CTopicMailKinds final : public ITopicMailKinds
{
public:
    CElementData* MakeDeliveryOfTopic(CCollectionData& topic) override
    {
        // When the collecting answers false nothing has been made yet, so null leaves the topic as
        // it is.
        std::set<std::string> collected;
        if (!CollectGroupDeliveryAddresses(collected))
            return nullptr;
        const std::string caption = topic.GetCaption();
        const bool address = IsEmailAddressSyntax(caption);
        // A caption that is no address leaves the first address found as the delivery's own.
        std::string own = address ? caption : std::string();
        // The set is sorted, so the address taken here is the lowest in byte order. It is erased
        // from the set because the constructor stores it as the default. With the caption "Chess
        // club" and two addresses found, the delivery is named "Chess" "Club", the first address
        // is its own and the second becomes another address.
        if (!address && !collected.empty()) {
            own = *collected.begin();
            collected.erase(collected.begin());
        }
        auto* delivery = new CDeliveryData(address ? "" : caption.c_str(), own.c_str(), false);
        delivery->CopyAttributes(&topic);
        // SetOtherAddresses replaces the others as a whole, so those already there are fetched
        // first and the found ones added. HasAddress ignores case, which keeps out an address that
        // differs from a stored one only in its capitals.
        std::vector<std::string> others;
        delivery->GetOtherAddresses(others);
        for (const std::string& found : collected)
            if (!delivery->HasAddress(found))
                others.push_back(found);
        delivery->SetOtherAddresses(others);
        return delivery;
    }
    CElementData* MakeNewsArticleOfTopic(CCollectionData& topic) override { return MakeArticleOf(topic, nullptr); }
};

// What a topic holding new mail is for the new-mail signs: a filter or a Delivery, and whether
// its action for new messages leaves them without the Todo icon.
class CNewMailRules final : public INewMailRules
{
public:
    CRule GetNewMailRule(CCollectionData& topic) override
    {
        // A topic that is neither filter nor delivery gets the answer with its default values.
        CRule answer;
        if (CEMailFilterData* filter = topic.AsEMailFilter()) {
            answer.rule = ERule::Filter;
            answer.noAlert = filter->m_nNewMessageAction != 0;
        } else if (CDeliveryData* delivery = topic.AsDelivery()) {
            // The flag is the one NewDeliveryFor sets, so a delivery made by the mail rules counts
            // as a mailing list, and one without it as an ordinary delivery.
            const bool made = (delivery->m_flags & CDeliveryData::FlagCreatedAutomatically) != 0;
            answer.rule = made ? ERule::MailingList : ERule::Delivery;
            answer.noAlert = delivery->m_newMessageAction != 0;
        }
        return answer;
    }
};

// The choice list's advice from the filters and the Deliveries.
class CEMailListAdvice final : public IEMailListAdvice
{
public:
    bool FiltersInUse() override { return AnyEMailFilterInUse(); }
    int Advise(const std::string& sender, const std::string& subject) override
    {
        return AdviseServerMessage(sender, subject);
    }
};

} // namespace

// Running it again is allowed for: the static objects are made once, and the two chained hooks
// below check whether the previous holder is the object itself.
void InstallDeliveriesNews()
{
    static CEMailListAdvice listAdvice;
    MailProtocolsHost().listAdvice.Install(&listAdvice);
    static CNewsSettingsAnswers newsSettings;
    AppHost().newsSettings.Install(&newsSettings);
    static CNewMailRules newMailRules;
    AppHost().newMailRules.Install(&newMailRules);
    static CNewEMailDeliveries newEMail;
    NewEMailHost().deliveries.Install(&newEMail);
    static CMailRuleAnswers rules;
    static CSenderEncryption encryption;
    static CSorterSettings settings;
    static CConfirmationRules confirmations;
    RegisterDeliveriesNewsKinds();
    MailRulesHost().rules.Install(&rules);
    EMailHost().targetRules.Install(&confirmations);
    ReceivedMessageHost().encryption.Install(&encryption);
    InstallDeliveryRecipients();
    InstallAddressBookAnswers();
    InstallDeliverySending();
    InstallRecipientMenu();
    InstallNewsCloseQuestions();
    InstallNewsPostFiling();
    static CTopicMailKinds mailKinds;
    TopicsHost().mailKinds.Install(&mailKinds);
    static CNewsNoteConversions noteConversions;
    // Install answers the hook's previous holder. On a second run that is this object, or one
    // installed over it that may pass its calls back here, so next is set only while it is null.
    INoteConversions* previousConversions = DocumentHost().conversions.Install(&noteConversions);
    // Linked once: installing again must not make the chain a ring.
    if (previousConversions != &noteConversions && !noteConversions.next)
        noteConversions.next = previousConversions;
    // Were the object linked to itself, ExchangeEMailItemSettings would call itself without end.
    IEMailItemSettings* previous = AppHost().emailItemSettings.Install(&settings);
    if (previous != &settings) settings.items = previous;
}
