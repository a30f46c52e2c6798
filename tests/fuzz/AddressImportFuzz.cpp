// Random bytes as a comma-separated address book: the file read into a topic of Deliveries with
// the name and address columns picked from the input's last bytes. Every item made is an
// address-book Delivery, one a record at most, and none outlives the topic.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "deliveries_news/AddressBookImport.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "email/EMailInstall.h"
#include "email/MailRules.h"
#include "forms/FieldData.h"
#include "topics/CollData.h"

namespace {

struct CAddressImportFuzz : fuzz::CFuzzProcess
{
    CAddressImportFuzz() : fuzz::CFuzzProcess("kv_addressimport_fuzz")
    {
        RegisterForms();
        InstallEMail();
        InstallDeliveriesNews();
    }
};

size_t CountLines(const std::string& text)
{
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n' || c == '\r';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CAddressImportFuzz process;
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = (process.folder / "book.csv").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    const int pickName = size > 0 ? data[size - 1] : 0;
    const int pickAddress = size > 1 ? data[size - 2] : 0;
    size_t offered = 0;
    CCollectionData* topic = ImportAddressBookFiles(
        {path, path}, [&](const std::vector<std::string>& captions, int& name, int& address) {
            fuzz::Check(!captions.empty());
            ++offered;
            name = pickName % int(captions.size());
            address = pickAddress % int(captions.size());
            // A byte picks Cancel now and then.
            return (pickName & 0x40) == 0;
        });
    fuzz::Check(offered == 0 || offered == 2);
    if (topic) {
        // Two files: the wrapper with both topics.
        fuzz::Check(topic->GetCaption() == kImportedAddressesCaption && topic->GetChildCount(2) == 2);
        for (int i = 0; i < topic->GetChildCount(2); ++i) {
            auto* file = topic->GetChild(i, 2)->AsCollection();
            fuzz::Check(file != nullptr && file->GetChildCount(2) <= int(CountLines(text)));
            for (int k = 0; file && k < file->GetChildCount(2); ++k) {
                auto* delivery = dynamic_cast<CDeliveryData*>(file->GetChild(k, 2));
                fuzz::Check(delivery && (delivery->m_flags & CDeliveryData::FlagAddressBook));
            }
        }
        delete topic;
    }
    fuzz::Check(IsMailRuleListEmpty());
    return 0;
}
