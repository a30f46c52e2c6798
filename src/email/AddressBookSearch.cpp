#include "email/AddressBookSearch.h"

#include "platform/CodePage.h"

namespace {

bool Satisfies(const std::string& text, const std::string& lowerWanted, bool lacks)
{
    const bool contains = LowerCaseText(text).find(lowerWanted) != std::string::npos;
    return contains != lacks;
}

} // namespace

std::vector<CCorrespondent> SearchCorrespondents(const CAddressBookQuery& query,
                                                 const std::vector<CCorrespondent>& all)
{
    const std::string name = LowerCaseText(query.name);
    const std::string address = LowerCaseText(query.address);
    std::vector<CCorrespondent> found;
    for (const CCorrespondent& who : all) {
        if (!query.allDeliveries && !who.inAddressBook)
            continue;
        bool nameHolds = false, addressHolds = false;
        if (!name.empty()) {
            nameHolds = Satisfies(who.fullName, name, query.nameLacks);
            if (!nameHolds && !query.either)
                continue;
        }
        if (!address.empty()) {
            addressHolds = Satisfies(who.defaultAddress, address, query.addressLacks);
            for (size_t i = 0; !addressHolds && i < who.otherAddresses.size(); ++i)
                addressHolds = Satisfies(who.otherAddresses[i], address, query.addressLacks);
            if (!addressHolds && !query.either)
                continue;
        }
        if (nameHolds || addressHolds)
            found.push_back(who);
    }
    return found;
}

std::vector<CCorrespondent> SearchCorrespondents(const CAddressBookQuery& query)
{
    return SearchCorrespondents(query, AddressBookHost().deliveries.Get().GetAllCorrespondents());
}
