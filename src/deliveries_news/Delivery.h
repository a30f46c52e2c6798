#pragma once
// The delivery item (type code 20): a topic bound to one correspondent, with the person's names,
// addresses, the rules for new messages filed into it and the automatic-encryption settings;
// and the group delivery (31), a mailing list built on it.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "deliveries_news/AutoEncryption.h"
#include "deliveries_news/MailSorterParts.h"
#include "search/FindInFields.h"
#include "topics/CollData.h"

class COleDataSource;
class CSerialStringList;

class CEMailData;

class CDeliveryData : public CCollectionData, public CAutoConfirmDelivery, public CSoundConfirmation
{
    KV_DECLARE_SERIAL(CDeliveryData)

public:
    enum FlagBit : uint32_t {
        FlagReserved0 = 1u << 0,
        FlagAddressBook = 1u << 1,
        FlagHtmlAsAttachments = 1u << 2,
        FlagConfirmDelivery = 1u << 3,
        FlagSendAsHtml = 1u << 4,
        FlagCreatedAutomatically = 1u << 5,
        FlagRemoveOpeningLines = 1u << 6,
        FlagReserved7 = 1u << 7,
        FlagJoinEMails = 1u << 8,
    };

    CDeliveryData();
    CDeliveryData(const char* name, const char* address, bool addressBook);
    CDeliveryData(const CDeliveryData& source);
    ~CDeliveryData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CDeliveryData(*this); }
    CElementData* CreateSameType() const override;
    CDeliveryData* AsDelivery() override { return this; }
    std::string GetTypeName() const override { return "Delivery"; }
    int GetTypeCode() const override { return ET_DELIVERY; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_DELIVERY; }
    int GetSearchType() const override { return int(0x80100000u); }
    void ResetContents() override;
    // Leaves the mail rules when it leaves the tree, enters them again when it comes back.
    bool PrepareForDeletion(bool reentering = false) override;
    void CopyAttributes(CElementData* other) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;

    // The wait rule of the application's hourly walk: unread e-mails get the Todo mark again.
    void CountDownWait(bool force);
    // Draws a new run-time key and takes its place among the mail rules by its priority now.
    void EnterMailRules();
    void CopyDeliveryFields(const CDeliveryData& source);
    std::string GetFullName() const;
    void ParseName(const char* text);
    bool GuessNamesFromAddress();

    virtual std::string GetDefaultAddress() const;
    // The entry of the address list that is the default, or null (a group's own is never one).
    const std::string* GetStoredDefaultAddress() const;
    virtual void SetDefaultAddress(const std::string& text);
    virtual int GetOtherAddresses(std::vector<std::string>& out) const;
    virtual void SetOtherAddresses(const std::vector<std::string>& addresses);
    virtual bool IsGroup() const { return false; }
    bool HasAddress(const std::string& text) const;
    const std::vector<std::string>* GetAddresses() const;

    // Display, search, comparison and conversion (DeliveryDisplay.cpp).
    void AppendKindStatusIcons(std::string& line) override;
    int GetIconCount() override;
    std::string GetIconTip(int icon) override;
    std::string GetSelectorCaption() override;
    void GetCaptionWithPath(std::string& out, int maxLength) override;
    void GetSearchText(std::string& out) override;
    bool ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result) override;
    bool IsSameAs(CElementData* other) override;
    bool MergeFrom(CElementData* other) override;
    // The caption's addresses, then every address of the list (a std::set<std::string>).
    bool CollectAddressesVisitor(void* list) override;
    int ConvertInto(int typeCode, int arg) override;
    // The subject a collapsed delivery shows after its caption; false when it shows none.
    bool GetSelectorSubject(std::string& subject, bool& subjectFirst);
    // Whether mail exchanged with the correspondent is encrypted automatically.
    virtual bool IsAutomaticallyEncrypted();
    int ConvertToTopic();
    // Asks first when the encryption settings hold what would be lost with the delivery.
    bool DeleteItem(const char* prompt = nullptr, bool noByDefault = false) override;

    // Find Next in its own window (DeliveryFind.cpp): the texts its view shows, each with its
    // control, and the find over them.
    virtual bool GetFindNextFields(CFindNextInfo& fields);
    bool FindNextInText(CSearchKey& key) override;

    // Sending (DeliverySending.cpp): addresses the e-mail to the delivery; the element made an
    // e-mail kept in the delivery and sent, or null (made tells whether an e-mail was made).
    void FillAddressFields(CEMailData& email);
    CElementData* SendElement(CElementData& element, bool& made);

    // Drop and paste onto the delivery (DeliveryDrop.cpp).
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    CElementData* FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode) override;

    std::string m_firstName;
    std::string m_lastName;
    std::string m_title;
    std::string m_reserved;
    std::string m_legacyPassword;
    std::string m_notes;
    int32_t m_priority = 5;
    CAutoEncryptionSettings m_encryption;
    std::string m_greetingBefore;
    std::string m_greetingAfter;
    int32_t m_waitHours = 0;
    int32_t m_waitCountdown = 0;
    int32_t m_newMessageAction = 0;
    int32_t m_confirmRequests = 1;
    std::string m_accountName;
    uint32_t m_key = 0;
    uint8_t m_headerFields = 0xFF;
    uint32_t m_flags = FlagReserved0;

protected:
    std::unique_ptr<CSerialStringList> m_addresses;
    int m_defaultAddress = -1; // index into m_addresses, -1 for none

private:
    void SetDefaults();
    void EnsureAddressList();
    void WriteRecord(CArchive& ar);
    void ReadRecord(CArchive& ar, int version, unsigned schema);
    void ReadOldForm(CArchive& ar);
    void ReadVersionedTail(CArchive& ar, int version, bool timeBlock);
};

class CGroupDeliveryData : public CDeliveryData
{
    KV_DECLARE_SERIAL(CGroupDeliveryData)

public:
    CGroupDeliveryData();
    explicit CGroupDeliveryData(const char* name);
    CGroupDeliveryData(const CGroupDeliveryData& source);

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CGroupDeliveryData(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Group Delivery"; }
    int GetTypeCode() const override { return ET_GROUP_DELIVERY; }
    int GetDefaultTemplateIndex() const override { return DEFTPL_GROUP_DELIVERY; }
    int GetSearchType() const override { return int(0x80200000u); }
    void CopyAttributes(CElementData* other) override;
    int32_t GetArchiveSize() override;
    int32_t GetMemorySize(bool countSelf) override;

    std::string GetDefaultAddress() const override { return {}; }
    void SetDefaultAddress(const std::string& text) override { (void)text; }
    bool IsGroup() const override { return true; }
    void CopyGroupFields(const CGroupDeliveryData& source);

    // The recipients (GroupDeliveryOps.cpp).
    bool HasRecipient(const std::string& address);
    bool FindRecipient(const std::string& address, std::string* name);
    bool UpdateRecipient(const std::string& oldAddress, const std::string& newName, const std::string& newAddress);
    std::string GetRecipients(bool normalize);
    std::string NormalizeRecipients();
    // The recipients topic of a separate mailing; null when the recipient text is empty.
    CCollectionData* BuildRecipientsTopic();
    // Addresses the e-mail to the group: one "To" field, or a recipients topic per message.
    void FillGroupAddressFields(CCollectionData* email);
    // Appends each non-empty address as a link; with skipPresent those already present are skipped.
    void AddAddressSet(const std::set<std::string>& addresses, bool skipPresent);
    // Every address of the normalised recipient text (the stored text stays).
    void CollectRecipientAddresses(std::set<std::string>& addresses);
    // The recipient entries whose address has a topic in the undeliverable-addresses topic, and the
    // recipient text without them; false when there is nothing to remove.
    bool FindUndeliverableRecipients(CCollectionData* undeliverable, std::vector<std::string>& dropped,
                                     std::string& kept);

    // Display, search and conversions (DeliveryDisplay.cpp).
    bool IsAutomaticallyEncrypted() override;
    void GetSearchText(std::string& out) override;
    bool CollectAddressesVisitor(void* list) override;
    bool IsSameAs(CElementData* other) override;
    bool MergeFrom(CElementData* other) override;
    int ConvertInto(int typeCode, int arg) override;
    int ConvertToDelivery();
    int ConvertGroupToTopic();
    bool GetFindNextFields(CFindNextInfo& fields) override;

    // Drop and paste (DeliveryDrop.cpp): a dropped delivery may join the list; no sending.
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;
    CElementData* FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode) override;

    std::string m_recipients;
    int32_t m_sendToAll = 0;

private:
    void EnsureGroupList();
};

// The schema of the delivery's class record.
constexpr unsigned kDeliverySchema = 7;

// The option word of the record for the delivery's settings.
// Raised whenever a Delivery's addresses may have changed: lookups by address are made again then.
uint64_t GetDeliveryAddressGeneration();
// Raises the generation when it goes (after the change it guards).
struct CDeliveryAddressChange {
    CDeliveryAddressChange() = default;
    CDeliveryAddressChange(const CDeliveryAddressChange&) = delete;
    CDeliveryAddressChange& operator=(const CDeliveryAddressChange&) = delete;
    ~CDeliveryAddressChange();
};

uint32_t EncodeDeliveryOptionWord(const CDeliveryData& delivery);
