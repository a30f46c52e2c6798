#pragma once
// The names of the items marked as templates (CElementData::TemplateList), and the Template
// menu built from them.

#include <string>
#include <vector>

class CBuiltMenu;

// A template by its name and its slot in CElementData::TemplateList.
struct CTemplateName {
    std::string name;
    int index = -1;
};

constexpr int kTemplateMenuNames = 20;

// True when the template list is empty or holds only empty slots.
bool HasNoTemplates();
// The names sorted by their captions without mnemonics; keepMnemonics lists the captions as
// they stand.
std::vector<CTemplateName> GetTemplateNames(bool keepMnemonics);
// The names without mnemonics, in list order.
std::vector<CTemplateName> CollectTemplateNames();
// The caption without its mnemonic marks ("&&" stays one "&").
std::string RemoveMnemonics(const std::string& caption);

// Replaces the template entries of the Template menu's model: the first 20 names with commands
// 4097 up, then "&More..." (120) when there are more. Each entry's object is its list slot.
// Answers whether the entries changed.
bool RebuildTemplatesMenu(CBuiltMenu& menu);
