#pragma once
// The items of the delivery, group and filter window test, written into its data file and read
// back by the model (kept apart from X11's macros).

#include <string>
#include <vector>

namespace program_test {

// A delivery with its addresses (the first the default) and received e-mails from its last
// address: count on each of the given days before today.
bool AppendBusyDeliveryToFile(const std::string& path, const std::string& name,
                              const std::vector<std::string>& addresses, const std::vector<int>& daysBack, int count);

// An e-mail filter captioned name over Subject, with its condition.
bool AppendFilterToFile(const std::string& path, const std::string& name, const std::string& condition);

struct CSavedDelivery {
    std::vector<std::string> addresses;
    std::string defaultAddress;
    int priority = 0;
    int newMessageAction = -1;
    int waitHours = -1;
    int encryptionKind = -1;
    std::string password;
    std::string soundFile;
};
// The first top-level delivery with the caption; false when there is none.
bool ReadSavedDelivery(const std::string& path, const std::string& caption, CSavedDelivery& saved);
// The condition of the first top-level filter with the caption.
bool ReadFilterCondition(const std::string& path, const std::string& caption, std::string& condition);

} // namespace program_test
