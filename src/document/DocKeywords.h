#pragma once
// Keyword colouring of notes: the prepared keyword table and the rewrite of a text in which
// every keyword gets a font command with its colour. The table is built once per run from the
// user's keyword text and handed to each note; it is never kept in the settings.

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct CKeywordTable
{
    // The keywords in capitals with one blank before and after each ("%s" of the user's text).
    std::string prepared;
    // Position of a keyword's leading blank in prepared -> palette index.
    std::map<int32_t, int> colors;
    // Characters of the user's text that are neither letters, digits nor blanks; they count
    // as word characters.
    std::string separators;

    // The position of the keyword (given in capitals) in prepared, -1 when it is none.
    int32_t Find(const std::string& upperWord) const;
    bool IsWordChar(char c) const;
};

// Keywords take the palette colours 9, 2, 12, 5, 6 in turn.
CKeywordTable PrepareKeywords(const std::string& keywordText);

// The text with each keyword written between a font command of its colour and the font in
// effect after it; a keyword already in its colour is left as it stands, so a second run
// changes nothing. Found keywords (their positions in the table) go to found when given; caret
// is moved along with the bytes it stands before. Answers whether the text changed.
bool ColorizeText(const std::string& text, const CKeywordTable& table, std::string& out, std::set<int32_t>* found,
                  int32_t* caret);

// The caption of an item in which keywords were counted.
std::string UniqueKeywordsCaption(const std::string& caption, int count);
