#pragma once
// Delivery and filter tests run in the e-mail fixture with the kinds of deliveries and filters
// registered and mail options of their own.

#include <string>
#include <vector>

#include "email/EMailFixture.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/MailSorterParts.h"
#include "platform/Archive.h"
#include "platform/File.h"

class CTestMailOptions : public IMailSorterOptions
{
public:
    bool ShowNewMailIcon() override { return showNewMailIcon; }
    int ConfirmRequestsAnswer() override { return confirmAnswer; }
    bool ProcessHtmlAsAttachments() override { return htmlAsAttachments; }

    bool showNewMailIcon = true;
    int confirmAnswer = 1;
    bool htmlAsAttachments = false;
};

class DeliveriesTest : public EMailTest
{
protected:
    using Bytes = std::vector<BYTE>;

    void SetUp() override
    {
        EMailTest::SetUp();
        RegisterDeliveriesNewsKinds();
        m_previousOptions = DeliveriesNewsHost().options.Install(&options);
    }
    void TearDown() override
    {
        DeliveriesNewsHost().options.Install(m_previousOptions);
        EMailTest::TearDown();
    }

    // Bytes written by fill into an archive of their own.
    template <class Fill>
    static Bytes ArchiveBytes(Fill fill)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            fill(ar);
            ar.Close();
        }
        return file.Detach();
    }
    static Bytes Joined(Bytes head, const Bytes& tail)
    {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }
    // The object's record read in a version as if its class record had carried the schema.
    template <class Object>
    static void ReadWithSchema(Object& object, const Bytes& bytes, int version, unsigned schema)
    {
        CThreadContextScope scope(GetReadVersion, SetReadVersion, version);
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        ar.SetObjectSchema(schema);
        object.Serialize(ar);
    }

    CTestMailOptions options;

private:
    IMailSorterOptions* m_previousOptions = nullptr;
};
