#pragma once
// Offline copies of web pages: each copy is a page's HTML with its pictures as Attachment items of
// a private topic; the map keeps them by page address (case-insensitive) in 17 hash buckets, whose
// order is the order of the stored record. Shown copies are written as temporary files in the
// user's private temporary folder and deleted with their copy.

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "topics/CollData.h"

class CArchive;

class COfflineContent
{
public:
    COfflineContent();
    ~COfflineContent(); // deletes the temporary files
    COfflineContent(const COfflineContent&) = delete;
    COfflineContent& operator=(const COfflineContent&) = delete;

    // The page file at path (saved from address) becomes the copy, its pictures items of the
    // resources. False, with the copy unchanged, when path is not a readable file.
    bool LoadFromFile(const std::string& path, const std::string& address);
    // The page and its pictures as temporary files; the page's path, empty when it cannot be made.
    // The same copy written again reuses its page name.
    std::string WriteTempPage();

    const std::string& GetHtml() const { return m_html; }
    void SetHtml(std::string html) { m_html = std::move(html); }
    CCollectionData& GetResources() { return m_resources; }
    const std::vector<std::string>& GetTempFiles() const { return m_tempFiles; }
    unsigned long GetNumber() const { return m_number; }

private:
    std::string m_html;
    CCollectionData m_resources;
    std::vector<std::string> m_tempFiles;
    std::string m_pagePath;
    unsigned long m_number;
};

class COfflineContentMap
{
public:
    static constexpr int kBuckets = 17;

    COfflineContentMap() = default;
    COfflineContentMap(const COfflineContentMap&) = delete;
    COfflineContentMap& operator=(const COfflineContentMap&) = delete;

    // h = 33 h + the upper case of each byte (ASCII letters fold; others signed), modulo 17.
    static unsigned HashKey(const std::string& key);

    bool HasContent(const std::string& address) const;
    COfflineContent* Lookup(const std::string& address) const;
    // Finds or makes the entry and loads the file into it; false when the file could not be read
    // (a new entry is then not kept).
    bool StoreFromFile(const std::string& address, const std::string& path);
    // The temporary page of the address's copy (an empty copy is made when there is none).
    std::string GetTempPage(const std::string& address);
    bool RemoveContent(const std::string& address);
    void RemoveAll();
    int GetCount() const { return m_count; }
    // Addresses in record order: bucket 0 first, the latest entry of a bucket first.
    std::vector<std::string> GetAddresses() const;
    // Each entry of this map copied into target (HTML and clones of the pictures), replacing an
    // entry of the same address there.
    void CopyInto(COfflineContentMap& target) const;
    // The stored size of the entries' HTML and resources (the web page's estimate).
    int32_t GetContentArchiveSize();

    // Count, then key, HTML and resources topic per entry. Reading throws the archive's error
    // when the count or a string runs past the record.
    void Serialize(CArchive& ar);

private:
    struct CEntry {
        std::string key;
        std::unique_ptr<COfflineContent> content;
    };
    CEntry* Find(const std::string& address) const;
    COfflineContent& Add(const std::string& address);

    std::array<std::list<CEntry>, kBuckets> m_buckets;
    int m_count = 0;
};
