#pragma once
// Temporary files the program makes for opened attachments: every live one is listed, checked
// every minute by the main window's timer and deleted when it goes (at the latest when the
// program ends). They live in the user's private temporary folder.

#include <cstdint>
#include <list>
#include <string>

class CTempList;

class CTemp
{
public:
    CTemp() = default;
    virtual ~CTemp(); // leaves the list
    CTemp(const CTemp&) = delete;
    CTemp& operator=(const CTemp&) = delete;

    virtual bool Check() { return true; }

private:
    friend class CTempList;
    CTempList* m_list = nullptr;
    std::list<CTemp*>::iterator m_entry;
};

class CTempFile : public CTemp
{
public:
    ~CTempFile() override; // deletes the file
    // Reads the file's status (never through a link) and remembers its modification time;
    // false (time 0) when the status cannot be read.
    bool Check() override;

    std::string m_path;
    int64_t m_modified = 0;
};

// All live temporary objects in the order added; user-interface thread only.
class CTempList
{
public:
    CTempList() = default;
    ~CTempList(); // deletes the objects still listed
    CTempList(const CTempList&) = delete;
    CTempList& operator=(const CTempList&) = delete;

    void Add(CTemp* object);
    // Answers the number of entries left.
    int Remove(CTemp* object);
    virtual void CheckAll();
    int GetCount() const { return static_cast<int>(m_objects.size()); }

private:
    std::list<CTemp*> m_objects;
};

CTempList& GetTempList();

// A new empty file in the private temporary folder named like path's file name (a free name when
// that is taken). Empty when no safe file could be made.
std::string MakeTempPathFor(const std::string& path);
