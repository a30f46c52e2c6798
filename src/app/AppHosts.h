#pragma once
// The hosts the application answers for the models; the folders install them
// (calendar/CalendarDataFileHost.h, dialogs/ui).

#include "datafiles/DataFilesHost.h"
#include "elements/ElementsHost.h"
#include "foundation/AppServices.h"

// The "don't ask again" answers kept in the settings file, each under its question's key: the
// keys are the settings that held them ("RemoteFile_askToSave" with "RemoteFile_answerToSave",
// "AskSavingIfBackupQueueIsTooLarge" with "UseSavingIfBackupQueueIsTooLarge", bits 0 and 1 of
// "DontAskMeAgain").
class CAppServicesHost : public IAppServicesHost
{
public:
    bool GetKeptAnswer(const std::string& key, int& answer) override;
    void KeepAnswer(const std::string& key, int answer) override;
    int GetColorSlotIndex(int row) override;
};

// The data-file questions the application answers: the journal batches typing into the note in
// edit mode. The window code derives its dialogs from it.
class CAppDataFileHost : public IDataFileHost
{
public:
    CElementData* GetTypingItem() override;
    void OnDataFileLoaded(CFileData* file) override;
    // Cards of the previous format go through the note model's conversion and card import;
    // cards of the older product become plain notes.
    void ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos) override;
    CElementData* ImportPreviousFormatCard(const std::string& text, const uint8_t attributes[3],
                                           const std::string& path, int buffer) override;
    CElementData* ImportOlderProductCard(const int64_t numbers[3], const std::string& text) override;
    std::string GetSharedFolders() override;
};

// What the application answers the element model; the window code derives its dialogs from it.
class CAppElementHost : public IElementHost
{
public:
    void MirrorClonesOf(CElementData* item) override;
    // The item of an open right-click menu and the context item of the commands forget an item
    // that goes while they name it.
    void ForgetElement(CElementData* item) override;
    // Filter mode: the program-wide flag, switched off through the topics' LeaveFilterMode.
    bool IsFilterModeOn() override { return m_filterMode; }
    void SetFilterModeFlag(bool on) override { m_filterMode = on; }
    void LeaveFilterMode(bool keepPosition) override;
    bool PasteRichTextAsPlainText() override;

private:
    bool m_filterMode = false;
};

// The files on disk that items name: their types by extension.
class CAppDiskFiles : public IElementDiskFiles
{
public:
    int GetFileTypeOfPath(const std::string& path) override;
};

// Mail addresses clicked in items: a new e-mail when this program is the desktop's mail program.
class CAppDesktop : public IElementDesktop
{
public:
    bool IsDefaultMailClient() override;
    bool CreateEMailTo(const std::string& mailto) override;
};

// Installs the application's answers of the element model's concerns beside its element host.
void InstallAppElementConcerns();
