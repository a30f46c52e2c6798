/*
 * Writes local mail into a file, lets LocalMail() fetch it and checks where each message ends up:
 * in a filter, in the InBox or in a topic the caller names. The file and the settings that point
 * to it are made by one helper, and the file is read again afterwards to see what was left in it.
 * LocalMail() and theAppSettings are shared by the whole program, so the fixture clears the one
 * and restores the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/FileData.h"
#include "deliveries_news/SortingFixture.h"
#include "email/HeaderVisibility.h"
#include "email/LocalMail.h"
#include "foundation/Messages.h"
#include "support/FailingSaves.h"
#include "support/TestMessageHost.h"

namespace {

class LocalMailFilterTest : public SortingTest
{
protected:
    void SetUp() override
    {
        SortingTest::SetUp();
        RegisterDataFileKinds();
        // Copied before a test points the settings at its own file; TearDown puts the copy back.
        m_settings = theAppSettings;
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        LocalMail().ClearState();
    }
    void TearDown() override
    {
        LocalMail().ClearState();
        theAppSettings = m_settings;
        SortingTest::TearDown();
    }

    // The message comes back without a parent, so the caller has to append it somewhere.
    static CEMailData* LocalEMail(const std::string& subject)
    {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        mail->CreateStandardFields(true);
        SetFieldTextByCaption(mail, "Subject", subject);
        SetFieldTextByCaption(mail, "From", "Ann <ann@example.org>");
        return mail;
    }
    std::string MakeLocalMailFile(const std::vector<std::string>& subjects)
    {
        const std::string path = m_folder + "shared.kvb";
        CFileData file;
        file.SetCaption("Local Mail");
        EXPECT_EQ(file.CreateNew(true, path), 0);
        for (const std::string& subject : subjects)
            EXPECT_GE(file.AppendChild(LocalEMail(subject)), 0);
        // Marks the content as changed by hand before saving. The settings are pointed at the file
        // only after it is written and closed, so that LocalMail() finds it complete.
        file.SetFileFlag(FDF_CONTENT_CHANGED, true);
        EXPECT_EQ(file.Save(true), 0);
        file.Close(false);
        theAppSettings.checkEMail = 1;
        theAppSettings.eMailStack = path;
        return path;
    }
    static std::vector<std::string> Subjects(CCollectionData* topic)
    {
        std::vector<std::string> subjects;
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i); child && child->AsEMail())
                subjects.push_back(GetFieldTextByCaption(child, "Subject", true));
        return subjects;
    }
    int CountInFile(const std::string& path)
    {
        // Loads the file into an object of its own, so the count is what was saved and not what
        // some open file holds in memory.
        CFileData file;
        file.SetPath(path);
        EXPECT_EQ(file.LoadWithProgress(OF_NO_CREATE), 0);
        const int count = file.GetChildCount();
        file.Close(false);
        return count;
    }

    std::vector<std::string> shown;
    CTestMessageHost m_messages;

private:
    CAppSettings m_settings;
};

// Local mail into the InBox meets the filters that search the subject first; the rest lands in
// the InBox, last first.
TEST_F(LocalMailFilterTest, SubjectFiltersTakeLocalMailBeforeTheInBox)
{
    CEMailFilterData* minutes = AddFilter(root, "Minutes", "minutes", 5, 0, CEMailFilterData::FieldSubject);
    CEMailFilterData* bodyOnly = AddFilter(root, "Body", "lunch", 9, 0, CEMailFilterData::FieldMessage);
    // Two subjects hold "minutes" in different case and go to the filter, the later one first.
    // "Lunch" does hold the other filter's word, but in the subject, so it goes to the InBox.
    const std::string path = MakeLocalMailFile({"Meeting minutes", "Lunch", "MINUTES of Monday"});

    EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 3);
    EXPECT_EQ(Subjects(minutes), (std::vector<std::string>{"MINUTES of Monday", "Meeting minutes"}));
    EXPECT_TRUE(Subjects(bodyOnly).empty()) << "a filter of the message text does not take local mail";
    EXPECT_EQ(Subjects(inBox), (std::vector<std::string>{"Lunch"}));
    for (int i = 0; i < minutes->GetChildCount(); ++i)
        EXPECT_FALSE(minutes->GetChildAt(i)->IsNotTodo(nullptr));
    // All three messages have left the file, whichever way they went.
    EXPECT_EQ(CountInFile(path), 0);
}

// Mail taken into a topic of the caller's choice is not offered to the filters; a save that fails
// leaves every filter as it was.
TEST_F(LocalMailFilterTest, OnlyTheInBoxOffersToFiltersAndAFailedSaveFilesNothing)
{
    CEMailFilterData* minutes = AddFilter(root, "Minutes", "minutes", 5, 0, CEMailFilterData::FieldSubject);
    CCollectionData* chosen = NewTopic("Chosen");
    ASSERT_GE(root->AppendChild(chosen), 0);
    MakeLocalMailFile({"Meeting minutes"});
    // The subject would suit the filter, so its staying empty shows that the caller's topic comes
    // before it.
    EXPECT_EQ(LocalMail().ReceiveLocalMail(chosen, true), 1);
    EXPECT_EQ(Subjects(chosen), (std::vector<std::string>{"Meeting minutes"}));
    EXPECT_EQ(minutes->GetChildCount(), 0);

    const std::string path = MakeLocalMailFile({"More minutes"});
    {
        // Saves fail while this object lives; the braces end that before the file is read again.
        CFailingSaves refused; // the file may not be replaced: its save fails
        // Answers 1 although nothing is filed, so the number does not tell that mail has arrived.
        EXPECT_EQ(LocalMail().ReceiveLocalMail(nullptr, true), 1);
    }
    EXPECT_EQ(minutes->GetChildCount(), 0);
    EXPECT_TRUE(Subjects(inBox).empty());
    // The message is still in the file, so the failed save has not lost it.
    EXPECT_EQ(CountInFile(path), 1);
}

} // namespace
