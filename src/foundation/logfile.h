#pragma once
// Size-limited log files in the data folder, and the one log "ASSERT.TXT".

#include <cstdint>
#include <memory>
#include <string>

class CFile;

// Opens "ASSERT.TXT" for appending, exclusively, trimmed above 25,600 bytes to its last
// 12,288 bytes and a separator. Null when it cannot be opened (the text is then dropped).
// The writer's own handle is given up first.
std::unique_ptr<CFile> OpenLogFile();

// Appends bytes to "ASSERT.TXT" through one handle kept open between calls (trimmed as
// OpenLogFile trims), opened again once the file was moved, deleted or replaced or the data
// folder changed. Every call reaches the system before it returns. False when the log cannot be
// opened or written (the bytes are dropped).
bool AppendToLogFile(const std::string& bytes);

class CLogFile
{
public:
    // fileName is relative to the data folder.
    CLogFile(std::string fileName, uint32_t maxSize);
    virtual ~CLogFile();

    // Opens for appending (trimmed to the last half of maxSize above maxSize); null on failure.
    // The returned file stays owned by this object until Close.
    CFile* Open();
    void Close();

    // The whole log, NUL bytes turned into LF and runs of LF collapsed to one.
    void ReadToString(std::string& text);

    const std::string& GetFileName() const { return m_fileName; }
    uint32_t GetMaxSize() const { return m_maxSize; }

protected:
    // Makes the file object; a scrambled log returns its transforming file class.
    virtual std::unique_ptr<CFile> MakeFile();

    std::unique_ptr<CFile> m_file;
    std::string m_fileName;
    uint32_t m_maxSize;
    bool m_scrambled = false;
    uint8_t m_key = 0;
};
