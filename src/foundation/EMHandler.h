#pragma once
// The list of running main windows in named shared memory, for other programs to find.

#include <cstdint>
#include <string>
#include <vector>

class CExternalMessagesHandler
{
public:
    static constexpr const char* kMappingName = "Korvane 2007 External Messsages Handler Mapping";
    static constexpr const char* kMutexName = "Korvane 2007 External Messsages Handler Mutex";
    static constexpr uint32_t kMappingSize = 4096;
    static constexpr uint32_t kMaxWindows = 1023;

    // Tests pass names of their own.
    explicit CExternalMessagesHandler(std::string mappingName = kMappingName, std::string mutexName = kMutexName);
    ~CExternalMessagesHandler();
    CExternalMessagesHandler(const CExternalMessagesHandler&) = delete;
    CExternalMessagesHandler& operator=(const CExternalMessagesHandler&) = delete;

    void Register(uint32_t window);
    void Unregister();
    bool IsRegistered() const { return m_registered; }

    // The windows listed now (the count bounded to what fits); empty when the list is missing.
    std::vector<uint32_t> ReadList() const;

private:
    bool LockList() const;
    void UnlockList() const;

    bool m_registered = false;
    uint32_t m_window = 0;
    int m_mapping = -1; // kept open while registered
    std::string m_mappingName;
    std::string m_mutexName;
};
