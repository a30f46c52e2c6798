#pragma once
// The e-mail filter item (type code 21): a topic that receives the incoming mail its condition
// selects, with the actions, the new-message rule and the priority it sorts by.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "deliveries_news/FilterCondition.h"
#include "deliveries_news/MailSorterParts.h"
#include "search/FindInFields.h"
#include "topics/CollData.h"

class CEMailData;
class CInternetMessage;

class CEMailFilterData : public CCollectionData, public CAutoConfirmDelivery, public CSoundConfirmation
{
    KV_DECLARE_SERIAL(CEMailFilterData)

public:
    enum FieldBit { FieldTo = 1, FieldFrom = 2, FieldSubject = 4, FieldCc = 8, FieldReplyTo = 16, FieldMessage = 32 };
    enum ActionBit { ActionReply = 1, ActionForward = 2 };
    enum FlagBit { FlagCaseSensitive = 1, FlagBit1 = 2, FlagBit2 = 4 };

    CEMailFilterData();
    CEMailFilterData(const CEMailFilterData& source);
    ~CEMailFilterData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CEMailFilterData(*this); }
    CElementData* CreateSameType() const override;
    CEMailFilterData* AsEMailFilter() override { return this; }
    std::string GetTypeName() const override { return "EMail Filter"; }
    int GetTypeCode() const override { return ET_EMAIL_FILTER; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_EMAIL_FILTER; }
    int GetSearchType() const override { return int(0x80400000u); }
    void ResetContents() override;
    // Leaves the mail rules when it leaves the tree, enters them again when it comes back.
    bool PrepareForDeletion(bool reentering = false) override;
    bool IsSameAs(CElementData* other) override;
    void GetSearchText(std::string& out) override;
    // Find Next in its own window (DeliveryFind.cpp).
    bool GetFindNextFields(CFindNextInfo& fields);
    bool FindNextInText(CSearchKey& key) override;
    void CopyAttributes(CElementData* other) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;

    // The searched texts of one e-mail, read once for all the filters that test it.
    class CMessageTexts
    {
    public:
        explicit CMessageTexts(CCollectionData* email) : m_email(email) {}
        // The text of field i (in the order of the field bits), upper-cased unless caseSensitive.
        const mailfilter::CSearchedText& Get(int i, bool caseSensitive);

    private:
        static constexpr int kFields = 6;
        CCollectionData* m_email;
        std::string m_texts[2][kFields];
        mailfilter::CSearchedText m_searched[2][kFields];
        bool m_read[2][kFields] = {};
    };

    void CopyFrom(const CEMailFilterData& other);
    // Whether the filter takes the e-mail item (its fields are children captioned by header name).
    bool Matches(CCollectionData* email);
    bool Matches(CMessageTexts& texts);
    // The same over header texts of a message still on the server.
    bool MatchesHeaderTexts(const std::string& from, const std::string& to, const std::string& subject,
                            const std::string& cc, const std::string& replyTo);
    // The whole condition as one plain text searched in the caption (no condition language).
    bool MatchesCaption(const std::string& caption) const;
    // Answers the sender of a received e-mail with the reply text (message null: the e-mail's own
    // header is consulted for the guards).
    void SendAutoReply(CEMailData& email, const CInternetMessage* message = nullptr);
    // The wait rule of the application's hourly walk: unread e-mails get the Todo mark again.
    void HourlyCheck(bool forced);

    int32_t m_nMatchMode = 0; // 0 contains, 1 doesn't contain
    uint32_t m_nFields = 0;
    uint32_t m_nActions = 0;
    int32_t m_nPriority = 5;
    int32_t m_nNewMessageAction = 0; // 0 Todo, 1 wait, 2 nothing, 3 delete
    int32_t m_nWaitHours = 0;
    int32_t m_nHoursLeft = 0;
    int32_t m_nConfirmRequests = 1; // 0 always, 1 ask, 2 never
    std::string m_strCondition;
    std::string m_strReplyText;
    std::string m_strForwardTo;
    uint32_t m_nFlags = 0;

private:
    void SetDefaults();
    // The condition parsed, kept until the condition or its case rule changes.
    std::shared_ptr<const mailfilter::CParsedFilterCondition> GetParsedCondition() const;
    bool MatchesTexts(const mailfilter::CParsedFilterCondition& condition, const mailfilter::CSearchedText* texts,
                      size_t count) const;

    mutable std::atomic<std::shared_ptr<const mailfilter::CParsedFilterCondition>> m_parsed;
};

// The schema the filter's class record carries before version 'Z', and from 'Z' on.
constexpr unsigned kEMailFilterSchema = 3;
