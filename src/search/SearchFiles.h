#pragma once
// The data files a search loads: they carry search state 1 while it runs and are closed again
// afterwards, those that show results of an applied filter excepted.

class CElementData;

class CSearchFileScope
{
public:
    explicit CSearchFileScope(CElementData* scope) : m_pScope(scope) {}
    CSearchFileScope(const CSearchFileScope&) = delete;
    CSearchFileScope& operator=(const CSearchFileScope&) = delete;
    ~CSearchFileScope() { Release(false); }

    // Closes the files loaded only for the search; with applied those holding hits stay.
    void Release(bool applied);

private:
    CElementData* m_pScope;
    bool m_bReleased = false;
};
