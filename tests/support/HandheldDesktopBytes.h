/*
 * Builds a whole Address Book or Datebook file in memory: AddressBook and Datebook append the
 * head, the categories, the schema and a field count, then the records, to one growing vector.
 * Nothing is patched afterwards, so the order of the calls is the layout of the file. Numbers go
 * out low byte first, and the fields of a record carry a 32-bit type word that matches the
 * schema's list. Datebook also hands one CClassNumbers from event to event, because the bytes of a
 * repeating event depend on those before it.
 */
#pragma once
// Handheld Address Book and Datebook desktop files written byte by byte, as the handheld's
// conduit writes them, for the tests that read them and compare what the program writes back.
// Nothing of the program's own reading or writing code is used.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CDesktopCategoryBytes {
    int32_t index = 0;
    uint32_t id = 0;
    int32_t changed = 0; // 0, or 16 in a Datebook file for a changed category
    std::string name;
    std::string longName;
};

struct CDesktopAddressBytes {
    uint32_t id = 0;
    uint32_t status = 0;
    uint32_t position = 0;
    std::string lastName, firstName, title, company;
    int32_t labels[5] = {};
    std::string phones[5];
    std::string address, city, state, zipCode, country, note;
    uint32_t privateFlag = 0;
    int32_t category = 0;
    std::string customs[4];
    uint32_t displayPhone = 0;
};

// The members from weekday to month are written only for the repeat kinds that use them, and none
// of the repeat values when repeatKind is 0.
struct CDesktopEventBytes {
    uint32_t id = 0;
    uint32_t status = 0;
    uint32_t position = 0;
    int32_t start = 0;
    int32_t end = 0;
    std::string description;
    int32_t extra1 = 0;
    std::string note;
    uint32_t untimed = 0;
    int32_t extra2 = 0;
    int32_t extra3 = 0;
    uint32_t alarmOn = 0;
    int32_t advance = 0;
    int32_t unit = 0;
    std::vector<int32_t> exceptions;
    int32_t repeatKind = 0; // 0 none, 1 to 6
    int32_t interval = 0;
    int32_t repeatEnd = 0;
    int32_t repeatExtra = 0;
    int32_t weekday = 0;
    uint8_t mask = 0;
    int32_t week = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t sequence = 0; // written with the tag 0x44420101
    bool introduceAgain = false; // the class is brought in anew although the file holds it
};

class CHandheldDesktopBytes
{
public:
    static constexpr uint32_t kAddressTag = 0x41420100;
    static constexpr uint32_t kDateTag = 0x44420100;
    // Event compares with >=, so this tag or a higher one adds the sequence word to each event.
    static constexpr uint32_t kDateTagSequence = 0x44420101;

    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    // Low byte first: 0x1234 is appended as 34 12.
    void U16(uint16_t v) { U8(uint8_t(v)); U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)); U16(uint16_t(v >> 16)); }
    void Raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    // A length byte below 255, else 255 and a 16-bit length; then the characters.
    void Text(const std::string& s)
    {
        // 254 characters take the single length byte FE; 255 take FF, then FF 00. The long form
        // holds 16 bits, so a text must stay below 65536 characters or its length no longer
        // matches what Raw appends.
        if (s.size() < 255) {
            U8(uint8_t(s.size()));
        } else {
            U8(255);
            U16(uint16_t(s.size()));
        }
        Raw(s);
    }
    // The first word is the field's type, the same code that AddressTypes and DateTypes list for
    // it.
    void IntField(int32_t v) { U32(1); U32(uint32_t(v)); }
    void DateField(int32_t v) { U32(3); U32(uint32_t(v)); }
    void BoolField(int32_t v) { U32(6); U32(uint32_t(v)); }
    // A zero word stands between type and text: "ab" gives 05 00 00 00, 00 00 00 00, 02, then the
    // two letters.
    void TextField(const std::string& s) { U32(5); U32(0); Text(s); }

    void Head(uint32_t tag, const std::string& path, const std::string& text)
    {
        U32(tag);
        Text(path);
        Text(text);
    }
    void Categories(uint32_t lastUniqueId, const std::vector<CDesktopCategoryBytes>& categories)
    {
        U32(lastUniqueId);
        U32(uint32_t(categories.size()));
        for (const auto& c : categories) {
            U32(uint32_t(c.index));
            U32(c.id);
            U32(uint32_t(c.changed));
            Text(c.name);
            Text(c.longName);
        }
    }
    void Schema(uint32_t resourceId, uint32_t fieldsPerRecord, const std::vector<uint16_t>& types)
    {
        // The number of fields is written twice, here as fieldsPerRecord and below as the size of
        // types, so callers must pass values that agree.
        for (uint32_t v : {resourceId, fieldsPerRecord, 0u, 1u, 2u}) U32(v);
        U16(uint16_t(types.size()));
        for (uint16_t t : types) U16(t);
    }
    // One code for each field in the order Address writes them: 3 numbers, 4 texts, 5 pairs of
    // label and phone, 6 texts, flag, category, 4 texts, 1 number, which makes 30. A change in
    // Address needs the same change here.
    static std::vector<uint16_t> AddressTypes()
    {
        return {1, 1, 1, 5, 5, 5, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 5, 5, 5, 5, 5, 5, 6, 1, 5, 5, 5, 5, 1};
    }
    static std::vector<uint16_t> DateTypes() { return {1, 1, 1, 3, 1, 5, 1, 5, 6, 6, 1, 6, 1, 1, 8}; }

    void Address(const CDesktopAddressBytes& r)
    {
        IntField(int32_t(r.id));
        IntField(int32_t(r.status));
        IntField(int32_t(r.position));
        for (const std::string* s : {&r.lastName, &r.firstName, &r.title, &r.company}) TextField(*s);
        for (int i = 0; i < 5; ++i) {
            IntField(r.labels[i]);
            TextField(r.phones[i]);
        }
        for (const std::string* s : {&r.address, &r.city, &r.state, &r.zipCode, &r.country, &r.note}) TextField(*s);
        BoolField(int32_t(r.privateFlag));
        IntField(r.category);
        for (const auto& s : r.customs) TextField(s);
        IntField(int32_t(r.displayPhone));
    }

    // A whole Address Book file.
    static CHandheldDesktopBytes AddressBook(const std::string& path, const std::string& text, uint32_t lastUniqueId,
                                            const std::vector<CDesktopCategoryBytes>& categories,
                                            const std::vector<CDesktopAddressBytes>& records)
    {
        CHandheldDesktopBytes out;
        out.Head(kAddressTag, path, text);
        out.Categories(lastUniqueId, categories);
        out.Schema(74, 30, AddressTypes());
        // Counts fields, not records: two records give 60.
        out.U32(uint32_t(records.size() * 30));
        for (const auto& r : records) out.Address(r);
        return out;
    }

    // The class numbering of one Datebook file: each repeating event takes an index, then a
    // class seen first takes the next one.
    struct CClassNumbers {
        // Events and classes share this counter. Two weekly events, then one of kind 1: the first
        // makes it 1, gives CWeekly index 1 and leaves 2; the second makes it 3 and refers to
        // class 1; the third makes it 4 and gives CDayName index 4.
        uint32_t next = 0;
        std::map<int32_t, uint32_t> byKind;
    };
    static const char* ClassName(int32_t kind)
    {
        static const char* const names[] = {"", "CDayName", "CWeekly", "CDayOfMonth", "CDateOfMonth", "CDateOfYear",
                                            "CDayOfYear"};
        return kind >= 1 && kind <= 6 ? names[kind] : "";
    }
    void RepeatEvent(const CDesktopEventBytes& r, CClassNumbers& numbers)
    {
        // The type word of the last entry in DateTypes. The exception dates follow even when the
        // event does not repeat.
        U32(8);
        U16(uint16_t(r.exceptions.size()));
        for (int32_t date : r.exceptions) U32(uint32_t(date));
        if (r.repeatKind == 0) {
            U16(0);
            return;
        }
        // Writes the marker FFFF, a word of 1, the length of the name and its letters without a
        // closing zero; CWeekly has length 7.
        auto newClass = [this](int32_t kind) {
            const std::string name = ClassName(kind);
            U16(0xFFFF);
            U16(1);
            U16(uint16_t(name.size()));
            Raw(name);
        };
        if (r.introduceAgain) {
            newClass(r.repeatKind); // a reader refuses it: no index is taken
        } else {
            ++numbers.next; // the event's own index
            if (auto it = numbers.byKind.find(r.repeatKind); it != numbers.byKind.end()) {
                // The high bit tells a reference from a new class: index 1 becomes 0x8001. An
                // index of 0x7FFF would give FFFF, the marker of a new class, so a file must stay
                // below that.
                U16(uint16_t(0x8000 | it->second));
            } else {
                numbers.byKind[r.repeatKind] = numbers.next++;
                newClass(r.repeatKind);
            }
        }
        for (int32_t v : {r.repeatKind, r.interval, r.repeatEnd, r.repeatExtra}) U32(uint32_t(v));
        // What follows the four common words depends on the kind: kind 2 adds five bytes, kind 6
        // adds nothing.
        switch (r.repeatKind) {
        case 1: U32(uint32_t(r.weekday)); break;
        case 2: U32(uint32_t(r.weekday)); U8(r.mask); break;
        case 3: U32(uint32_t(r.weekday)); U32(uint32_t(r.week)); break;
        case 4: U32(uint32_t(r.day)); break;
        case 5: U32(uint32_t(r.day)); U32(uint32_t(r.month)); break;
        default: break;
        }
    }
    void Event(const CDesktopEventBytes& r, uint32_t tag, CClassNumbers& numbers)
    {
        IntField(int32_t(r.id));
        IntField(int32_t(r.status));
        IntField(int32_t(r.position));
        DateField(r.start);
        IntField(r.end);
        TextField(r.description);
        IntField(r.extra1);
        TextField(r.note);
        BoolField(int32_t(r.untimed));
        BoolField(r.extra2);
        IntField(r.extra3);
        BoolField(int32_t(r.alarmOn));
        IntField(r.advance);
        IntField(r.unit);
        RepeatEvent(r, numbers);
        // This word has no type before it and is not among the 15 fields that the schema and the
        // count announce.
        if (tag >= kDateTagSequence) U32(uint32_t(r.sequence));
    }

    // A whole Datebook file.
    static CHandheldDesktopBytes Datebook(uint32_t tag, const std::string& path, const std::string& text,
                                         uint32_t lastUniqueId, const std::vector<CDesktopCategoryBytes>& categories,
                                         const std::vector<CDesktopEventBytes>& records)
    {
        CHandheldDesktopBytes out;
        out.Head(tag, path, text);
        out.Categories(lastUniqueId, categories);
        out.Schema(54, 15, DateTypes());
        out.U32(uint32_t(records.size() * 15));
        // Starts afresh for each file and is shared by all its events, so their order decides the
        // indexes.
        CClassNumbers numbers;
        for (const auto& r : records) out.Event(r, tag, numbers);
        return out;
    }
};
