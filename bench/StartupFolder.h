// A data folder whose root data file holds 100,000 notes (100 topics of 1,000 notes of 2 KB of
// words each), written by the program's own model code, or an empty data folder; and an instance
// folder beside it; both go when the object does.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "BenchText.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "topics/ElementFactory.h"

// The constructor builds the folders and, if asked, the data file, or throws; the destructor
// deletes the whole tree under base.
struct CStartupFolders
{
    static constexpr int kTopics = 100;
    static constexpr int kNotesPerTopic = 1000;
    static constexpr size_t kNoteBytes = 2048;

    // Each path ends in a slash, so names can simply be appended, as RootPath does.
    std::string base, data, instances;

    enum class Data { Notes, Empty };

    explicit CStartupFolders(Data what = Data::Notes)
    {
        namespace fs = std::filesystem;
        std::string pattern = fs::temp_directory_path().string() + "/kvstartbenchXXXXXX";
        // mkdtemp writes the final name into the string's own buffer.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        base = pattern + "/";
        data = base + "data/";
        instances = base + "run/";
        fs::create_directories(data);
        fs::create_directories(instances);
        // Leaves access to the owner alone, whatever the umask; the startup timer passes this
        // folder as XDG_RUNTIME_DIR, which must be private to its user.
        fs::permissions(instances, fs::perms::owner_all, fs::perm_options::replace);
        if (what == Data::Notes)
            WriteRoot();
    }
    ~CStartupFolders() { std::filesystem::remove_all(base); }
    // A copy would delete the same folder a second time, or while the other object still uses it.
    CStartupFolders(const CStartupFolders&) = delete;
    CStartupFolders& operator=(const CStartupFolders&) = delete;

    // With Data::Empty the constructor writes no file at this path.
    std::string RootPath() const { return data + "Overview.kvb"; }

private:
    // Creates elements through the factory, so the caller sets up the model first, as the startup
    // timer does with its thread context and hosts.
    void WriteRoot() const
    {
        CRootFileData root;
        root.SetPath(RootPath());
        if (root.LoadWithProgress(0) < 0)
            throw std::runtime_error("the sample file was not made");
        CBenchText text(11);
        // 100 topics of 1,000 notes of 2,048 bytes make 204,800,000 bytes of text, all held in
        // memory until the save.
        for (int t = 0; t < kTopics; ++t) {
            auto* topic = new CCollectionData;
            topic->SetCaption("Topic " + std::to_string(t));
            root.AppendChild(topic);
            for (int i = 0; i < kNotesPerTopic; ++i) {
                auto* note = static_cast<CDocData*>(CreateElementOfType(ET_NOTE));
                note->SetCaption("Note " + std::to_string(i));
                note->InsertTextAt(0, text.Make(kNoteBytes));
                topic->AppendChild(note);
            }
        }
        if (root.Save(true) < 0)
            throw std::runtime_error("the sample file was not saved");
        root.CloseFile();
    }
};
