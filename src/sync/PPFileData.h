#pragma once
// CPalmPilotFileData: a topic bound to one handheld data storage file. The conduit's synchronise
// request makes one, imports the file into it, synchronises it with the PC Syncbase of the same
// caption and exports the result back; it can also stand in data files like any topic (its
// record: the topic record, then the path). Every live instance is in the registry below.

#include <string>
#include <vector>

#include "topics/CollData.h"

inline constexpr int kHandheldFileIcon = 54;

class CPalmPilotFileData : public CCollectionData
{
    KV_DECLARE_SERIAL(CPalmPilotFileData)

public:
    CPalmPilotFileData();
    explicit CPalmPilotFileData(const std::string& path);
    CPalmPilotFileData(const CPalmPilotFileData& source);
    ~CPalmPilotFileData() override;

    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() override;
    CElementData* Clone() const override { return new CPalmPilotFileData(*this); }
    CElementData* CreateSameType() const override;
    std::string GetTypeName() const override { return "Topic"; }
    int GetTypeCode() const override { return ET_PALM_FILE; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetKindIcon() override { return kHandheldFileIcon; }
    void AppendKindStatusIcons(std::string& line) override;
    void GetCaptionWithPath(std::string& out, int maxLength) override;
    int BuildSelectorLine(char* buffer, int room) override;
    std::string GetTitle() override;
    bool IsHandheldFile() const { return true; }

    const std::string& GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const std::string& path) { m_strFilePath = path; }

    // Writes the tree to the file (replacing it whole); false without a message on failure.
    virtual bool ExportToPalmStorage();
    // Reads the file and builds the tree from it; false (with the message) when it fails.
    virtual bool ImportFromPalmStorage();
    // The handheld run with the PC Syncbase of the same caption, then the export: 2 changed,
    // 3 unchanged, 4 failed.
    virtual int Synchronize();

private:
    std::string m_strFilePath;
};

// Every live handheld data-file topic, in the order they were made.
const std::vector<CPalmPilotFileData*>& GetHandheldFiles();
// The first registered topic whose path equals path exactly, or null.
CPalmPilotFileData* FindHandheldFileByPath(const std::string& path);
// The topic is a handheld data-file topic.
bool IsHandheldFile(const CElementData* item);
// Registers the kind with the element factory.
void RegisterHandheldFiles();
