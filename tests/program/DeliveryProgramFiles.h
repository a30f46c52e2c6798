#pragma once
// Deliveries written into the program tests' data files by the model itself (kept apart from
// X11's macros).

#include <string>
#include <vector>

namespace program_test {

// Appends a delivery for the correspondent (its name and default address), captioned with the
// name, to the data file at path.
bool AppendDeliveryToFile(const std::string& path, const std::string& name, const std::string& address);

// Appends a group delivery captioned with the name, holding the recipient text.
bool AppendGroupDeliveryToFile(const std::string& path, const std::string& name, const std::string& recipients);

// The recipient text of the first top-level group delivery with the caption; false when the file
// holds none.
bool ReadGroupRecipients(const std::string& path, const std::string& caption, std::string& recipients);

// The captions of the children of the first top-level delivery with the caption; false when the
// file holds none.
bool ReadDeliveryChildren(const std::string& path, const std::string& caption, std::string& children);

// The subjects of the e-mails in the "Sent Items" topic of the first top-level delivery with the
// caption, and whether each is marked sent ("1") or not ("0") after its subject; false when the
// file holds no such delivery.
bool ReadDeliverySentItems(const std::string& path, const std::string& caption, std::string& sent);

// The captions of the top-level items, each followed by ";"; false when the file cannot be read.
bool ReadTopLevelCaptions(const std::string& path, std::string& captions);

// The type names of the top-level items, each followed by ";"; false when the file cannot be read.
bool ReadTopLevelKinds(const std::string& path, std::string& kinds);
// The caption and default address of each delivery of the first top-level topic with the caption,
// as "caption <address>;" in order, and whether each is in the address book ("+" before it);
// other children as "[caption];"; false when the file holds no such topic.
bool ReadTopicDeliveries(const std::string& path, const std::string& caption, std::string& deliveries);

// The display texts of one column of a database inside that topic, top row first; false when the
// file holds no such database or column.
bool ReadTopicDatabaseColumn(const std::string& path, const std::string& topic, const std::string& database,
                             const std::string& column, std::vector<std::string>& cells);

}  // namespace program_test
