// The address-book search's tests over a fixed list of correspondents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "email/AddressBookSearch.h"

namespace {

// The expected strings list names in this order, so moving an entry changes them. Ann has two
// addresses, Carl is outside the address book, and Lee Family is a group without an address.
std::vector<CCorrespondent> People()
{
    auto who = [](const char* name, const char* address, std::vector<std::string> others, bool book, bool group) {
        CCorrespondent entry;
        entry.fullName = name;
        entry.defaultAddress = address;
        entry.otherAddresses = std::move(others);
        entry.inAddressBook = book;
        entry.group = group;
        return entry;
    };
    return {who("Ann Lee", "ann@home.org", {"ann@work.com"}, true, false),
            who("Bob Stone", "bob@work.com", {}, true, false),
            who("Carl Lee", "carl@home.org", {}, false, false),
            who("Lee Family", "", {}, true, true)};
}

// Joins the names with ", " in the order found. No hits give an empty string, which one case
// expects.
std::string Names(const std::vector<CCorrespondent>& found)
{
    std::string names;
    for (const CCorrespondent& who : found)
        names += (names.empty() ? "" : ", ") + who.fullName;
    return names;
}

// The query is filled by position: name, its "doesn't contain" flag, address, its flag, Or, and
// all deliveries.
struct SearchCase {
    const char* what;
    CAddressBookQuery query;
    const char* expected;
};

TEST(AddressBookSearchTest, NameAndAddressTests)
{
    const SearchCase cases[] = {
        {"name in any case", {"LEE", false, "", false, false, false}, "Ann Lee, Lee Family"},
        {"all deliveries", {"lee", false, "", false, false, true}, "Ann Lee, Carl Lee, Lee Family"},
        {"an other address counts", {"", false, "WORK.com", false, false, false}, "Ann Lee, Bob Stone"},
        {"And: both must hold", {"lee", false, "work", false, false, false}, "Ann Lee"},
        {"Or: the name alone lists", {"stone", false, "home", false, true, false}, "Ann Lee, Bob Stone"},
        {"And: the name alone does not", {"stone", false, "home", false, false, false}, ""},
        {"doesn't contain: one address lacking it lists",
         {"", false, "home", true, false, false},
         "Ann Lee, Bob Stone, Lee Family"},
        {"doesn't contain on the name", {"lee", true, "", false, false, false}, "Bob Stone"},
    };
    const std::vector<CCorrespondent> people = People();
    for (const SearchCase& each : cases)
        EXPECT_EQ(Names(SearchCorrespondents(each.query, people)), each.expected) << each.what;
}

} // namespace
