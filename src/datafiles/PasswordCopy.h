#pragma once
// A copy of a password with one owner: its bytes are zero-filled when it is replaced or goes,
// whichever way that happens (a reset, an exception, the end of the program).

#include <memory>

class CPasswordCopy
{
public:
    CPasswordCopy() = default;
    // Null or empty: holds nothing.
    explicit CPasswordCopy(const char* password);
    ~CPasswordCopy() { Wipe(); }
    CPasswordCopy(CPasswordCopy&& other) noexcept = default; // the other holds nothing after
    CPasswordCopy& operator=(CPasswordCopy&& other) noexcept;
    CPasswordCopy(const CPasswordCopy&) = delete;
    CPasswordCopy& operator=(const CPasswordCopy&) = delete;

    // Null when it holds nothing.
    const char* Get() const { return m_text.get(); }
    bool Empty() const { return !m_text; }
    // Zero-fills and frees the copy.
    void Wipe() noexcept;

private:
    std::unique_ptr<char[]> m_text;
};
