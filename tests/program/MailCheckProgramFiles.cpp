/*
 * Builds a Delivery in memory with the model's own classes and appends it to a data file, and
 * turns a plain password into the text a settings file keeps. The thread's context and the element
 * kinds are set up before the Delivery is constructed.
 */
#include "MailCheckProgramFiles.h"

#include "datafiles/FileData.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/Delivery.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "topics/ElementFactory.h"

namespace program_test {

bool AppendAcknowledgingDeliveryToFile(const std::string& path, const std::string& name, const std::string& address)
{
    static CGlobalData context;
    SetThreadContext(&context);
    // The static initialiser registers the kinds once per process; the context above is set again
    // on each call, for the calling thread.
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        RegisterDeliveriesNewsKinds();
        return true;
    }();
    (void)registered;
    CDeliveryData delivery(name.c_str(), address.c_str(), true);
    delivery.SetCaption(name);
    delivery.m_nAutoConfirm = 1;
    return AppendElementToFile(path, &delivery) == 0;
}

std::string StoredPasswordText(const std::string& password)
{
    return EncryptStoredPassword(password, kBuiltInStoredPasswordKey);
}

}  // namespace program_test
