// The handheld kit records: setters and the modified mark, index errors, the Datebook record's
// change test, and the repeat-class table.

#include <functional>

#include <gtest/gtest.h>

#include "support/AssertCounter.h"
#include "sync/HandheldKit.h"

namespace {

TEST(HandheldKitTest, AddressSettersMarkOnlyAChange)
{
    struct Case {
        const char* name;
        std::function<int(CAddressRecord&)> set; // sets a value different from the record's
        std::function<int(CAddressRecord&)> again; // sets the value the record holds then
    };
    const Case cases[] = {
        {"last name", [](CAddressRecord& r) { return r.SetLastName("Ames"); },
         [](CAddressRecord& r) { return r.SetLastName("Ames"); }},
        {"company", [](CAddressRecord& r) { return r.SetCompany("Acme"); },
         [](CAddressRecord& r) { return r.SetCompany("Acme"); }},
        {"phone 5", [](CAddressRecord& r) { return r.SetPhone(4, "555"); },
         [](CAddressRecord& r) { return r.SetPhone(4, "555"); }},
        {"custom 4", [](CAddressRecord& r) { return r.SetCustom(3, "x"); },
         [](CAddressRecord& r) { return r.SetCustom(3, "x"); }},
        {"note", [](CAddressRecord& r) { return r.SetNote("n"); }, [](CAddressRecord& r) { return r.SetNote("n"); }},
        {"label", [](CAddressRecord& r) { return r.SetPhoneLabel(2, 7); },
         [](CAddressRecord& r) { return r.SetPhoneLabel(2, 7); }},
        {"private", [](CAddressRecord& r) { return r.SetPrivate(true); },
         [](CAddressRecord& r) { return r.SetPrivate(true); }},
        {"display phone", [](CAddressRecord& r) { return r.SetDisplayPhone(7); },
         [](CAddressRecord& r) { return r.SetDisplayPhone(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddressRecord record;
        EXPECT_FALSE(record.IsModified());
        EXPECT_EQ(c.set(record), 0);
        EXPECT_TRUE(record.IsModified());
        record.SetModified(false);
        EXPECT_EQ(c.again(record), 0);
        EXPECT_FALSE(record.IsModified()) << "the same value again leaves the mark";
    }
    // The category marks also when it stays the same.
    CAddressRecord record;
    record.SetCategory(0);
    EXPECT_TRUE(record.IsModified());
    EXPECT_EQ(record.GetCategory(), 0);
}

TEST(HandheldKitTest, BadIndexesAndValuesChangeNothing)
{
    CAddressRecord record;
    EXPECT_EQ(record.SetPhone(5, "x"), kKitBadIndex);
    EXPECT_EQ(record.SetPhone(-1, "x"), kKitBadIndex);
    EXPECT_EQ(record.SetCustom(4, "x"), kKitBadIndex);
    EXPECT_EQ(record.SetPhoneLabel(5, 1), kKitBadIndex);
    EXPECT_EQ(record.GetPhoneLabel(5), kKitBadIndex);
    EXPECT_EQ(record.SetDisplayPhone(8), kKitBadDisplayPhone);
    EXPECT_EQ(record.GetDisplayPhone(), 0u);
    EXPECT_EQ(record.GetPhone(5), "");
    EXPECT_EQ(record.GetCustom(4), "");
    EXPECT_FALSE(record.IsModified());

    // The status bits of their own stay apart from the modified mark.
    record.SetStatusBit04(true);
    record.SetStatusBit80(true);
    EXPECT_EQ(record.GetStatus(), 0x84u);
    EXPECT_FALSE(record.IsModified());
    record.SetStatusBit04(false);
    EXPECT_TRUE(record.GetStatusBit80());
    EXPECT_FALSE(record.GetStatusBit04());
}

TEST(HandheldKitTest, ResetEmptiesTheRecordsButKeepsTheTaskWord)
{
    CAddressRecord address;
    address.SetID(9);
    address.SetPhone(0, "1");
    address.SetCustom(1, "c");
    address.SetPhoneLabel(3, 4);
    address.Reset();
    EXPECT_EQ(address.GetID(), 0u);
    EXPECT_EQ(address.GetStatus(), 0u);
    EXPECT_EQ(address.GetPhone(0), "");
    EXPECT_EQ(address.GetCustom(1), "");
    EXPECT_EQ(address.GetPhoneLabel(3), 0);

    CDateRecord date;
    EXPECT_EQ(date.GetTaskWord(), 0);
    date.SetTaskWord(77);
    date.SetStartTime(100);
    date.SetExceptions({1, 2});
    date.SetRepeatType(CDateRecord::repeatWeekly);
    date.SetWeekdayMask(0x3E);
    date.Reset();
    EXPECT_EQ(date.GetStartTime(), 0);
    EXPECT_EQ(date.GetExceptionCount(), 0);
    EXPECT_EQ(date.GetRepeatType(), 0);
    EXPECT_EQ(date.GetWeekdayMask(), 0);
    EXPECT_EQ(date.GetTaskWord(), 77);
}

TEST(HandheldKitTest, DateRecordDiffersOnEveryComparedFieldAndOnlyThose)
{
    CDateRecord base;
    base.SetID(5);
    base.SetStartTime(1000);
    base.SetEndTime(2000);
    base.SetDescription("Dentist");
    base.SetRepeatType(CDateRecord::repeatDaily);
    base.SetRepeatInterval(1);
    base.SetExceptions({86400});

    struct Case {
        const char* name;
        std::function<void(CDateRecord&)> change;
        bool differs;
    };
    const Case cases[] = {
        {"record ID", [](CDateRecord& r) { r.SetID(6); }, true},
        {"status", [](CDateRecord& r) { r.SetStatus(2); }, true},
        {"start", [](CDateRecord& r) { r.SetStartTime(1001); }, true},
        {"end", [](CDateRecord& r) { r.SetEndTime(2001); }, true},
        {"description", [](CDateRecord& r) { r.SetDescription("dentist"); }, true},
        {"note", [](CDateRecord& r) { r.SetNote("x"); }, true},
        {"first extra", [](CDateRecord& r) { r.SetExtra1(1); }, true},
        {"untimed", [](CDateRecord& r) { r.SetUntimed(true); }, true},
        {"third extra", [](CDateRecord& r) { r.SetExtra3(1); }, true},
        {"alarm", [](CDateRecord& r) { r.SetAlarmOn(true); }, true},
        {"advance", [](CDateRecord& r) { r.SetAlarmAdvance(5); }, true},
        {"repeat kind", [](CDateRecord& r) { r.SetRepeatType(CDateRecord::repeatWeekly); }, true},
        {"interval", [](CDateRecord& r) { r.SetRepeatInterval(2); }, true},
        {"repeat end", [](CDateRecord& r) { r.SetRepeatEnd(CPCustomRecord::kNoEndTime); }, true},
        {"weekday mask", [](CDateRecord& r) { r.SetWeekdayMask(2); }, true},
        {"day of the month", [](CDateRecord& r) { r.SetDayOfMonth(3); }, true},
        {"exception value", [](CDateRecord& r) { r.SetExceptions({2 * 86400}); }, true},
        {"exception count", [](CDateRecord& r) { r.SetExceptions({86400, 2 * 86400}); }, true},
        {"position", [](CDateRecord& r) { r.SetPosition(4); }, false},
        {"alarm unit", [](CDateRecord& r) { r.SetAlarmUnit(2); }, false},
        {"fourth extra", [](CDateRecord& r) { r.SetExtra4(9); }, false},
        {"task word", [](CDateRecord& r) { r.SetTaskWord(9); }, false},
    };
    EXPECT_FALSE(base.Differs(base));
    for (const Case& c : cases) {
        CDateRecord other = base;
        c.change(other);
        EXPECT_EQ(base.Differs(other), c.differs) << c.name;
        EXPECT_EQ(other.Differs(base), c.differs) << c.name;
    }
}

TEST(HandheldKitTest, RepeatClassTable)
{
    CSerializeRepeatInfo empty;
    EXPECT_EQ(empty.AddEmpty(), -1) << "no array";
    EXPECT_EQ(empty.FindKind(1), -1);
    EXPECT_EQ(empty.KindAt(0), 0);
    EXPECT_EQ(empty.EntryAt(0), nullptr);

    CSerializeRepeatInfo table;
    table.Allocate(3);
    EXPECT_EQ(table.GetCapacity(), 6u);
    EXPECT_EQ(table.AddEmpty(), 0);
    EXPECT_EQ(table.AddName("CWeekly"), 1);
    EXPECT_EQ(table.AddKind(4), 2);
    EXPECT_EQ(table.AddName("cWeekly"), 3);
    EXPECT_EQ(table.AddName("CDayOfYear"), 4);
    EXPECT_EQ(table.AddName("CDateOfYear"), 5);
    EXPECT_EQ(table.AddEmpty(), -1) << "the seventh entry";

    EXPECT_EQ(table.KindAt(0), CRepeatClassInfo::kEmptyKind);
    EXPECT_EQ(table.KindAt(1), 2);
    EXPECT_EQ(table.KindAt(3), CRepeatClassInfo::kEmptyKind) << "names differ in letter case";
    EXPECT_EQ(table.KindAt(4), 6);
    EXPECT_EQ(table.KindAt(5), 5);
    EXPECT_EQ(table.FindKind(2), 1);
    EXPECT_EQ(table.FindKind(4), 2);
    EXPECT_EQ(table.FindName("CWeekly"), 1);
    EXPECT_EQ(table.FindName("CWEEKLY"), -1);
    EXPECT_EQ(table.EntryAt(1)->GetName(), "CWeekly");
    EXPECT_EQ(table.KindAt(6), 0);
    table.RemoveAll();
    EXPECT_EQ(table.GetCapacity(), 0u);
    EXPECT_EQ(table.FindKind(2), -1);

    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(CRepeatClassInfo(CRepeatClassInfo::NameOfKind(kind)).GetKind(), kind);
}

TEST(HandheldKitTest, CategoriesBySlotAndName)
{
    CPCategoryMgr manager;
    EXPECT_EQ(manager.GetLastUniqueID(), 128u);
    EXPECT_EQ(manager.AddUnfiled(), 0);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(manager.Add(CPCategory(i, 200 + uint32_t(i), "C" + std::to_string(i))), 0);
    EXPECT_EQ(manager.GetCount(), 16);
    EXPECT_EQ(manager.Add(CPCategory(3, 999, "More")), CPCategoryMgr::kErrFull);
    manager.Clear();
    EXPECT_EQ(manager.Add(CPCategory(1, 7, "Business")), 0);
    EXPECT_EQ(manager.Add(CPCategory(2, 7, "Other")), CPCategoryMgr::kErrDuplicateID);
    EXPECT_EQ(manager.Add(CPCategory(1, 8, "Other")), CPCategoryMgr::kErrBadIndex);
    EXPECT_EQ(manager.Add(CPCategory(16, 9, "Other")), CPCategoryMgr::kErrBadIndex);
    ASSERT_NE(manager.FindName("BUSINESS"), nullptr);
    EXPECT_EQ(manager.FindName("BUSINESS")->GetIndex(), 1);
    EXPECT_EQ(manager.GetByIndex(16), nullptr);

    CPCategory longNames(1, 1, std::string(20, 'n'), std::string(300, 'l'));
    EXPECT_EQ(longNames.GetName().size(), 15u);
    EXPECT_EQ(longNames.GetLongName().size(), 255u);
}

TEST(HandheldKitTest, CarriageReturnCopies)
{
    CAddressRecord record;
    std::string out;
    EXPECT_EQ(record.AddCarriageReturns("a\nb\n", out, 4), 6u);
    EXPECT_EQ(out, "a\r\nb\r\n");
    EXPECT_EQ(record.AddCarriageReturnsLimited("a\nb\n", out, 4, 4), 4u);
    EXPECT_EQ(out, "a\r\nb") << "stops before the limit, never half a line end";
    EXPECT_EQ(record.AddCarriageReturnsLimited("a\nb\n", out, 4, 2), 1u);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(record.AddCarriageReturns("a\rb", out, 3), 3u);
    EXPECT_EQ(out, "a\rb") << "without a line feed the text is copied as it stands";
    EXPECT_EQ(record.RemoveCarriageReturns(out, "a\r\nb\r\n", 6), 5u);
    EXPECT_EQ(out, "a\nb\n");
}

TEST(HandheldKitTest, PackedDates)
{
    CDateRecord record;
    // 15 March 2024: (2024 - 1904) << 9 | 3 << 5 | 15.
    const uint16_t packed = uint16_t(120 << 9 | 3 << 5 | 15);
    const time_t t = record.PackedDateToTime(packed);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_mday, 15);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(record.TimeToPackedDate(t + 3600), packed);
    EXPECT_EQ(record.GetNoEndTime(), 1956517199);
}

} // namespace
