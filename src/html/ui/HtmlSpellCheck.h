#pragma once
// The spell check of an HTML field's page: the words are walked with the document's own
// selection (from the start, one word at a time), each word the speller refuses is shown
// selected to the misspelled-word dialog, and a replacement is typed over the selection.

#include <memory>
#include <string>

#include "views/NoteSpelling.h"

class CSite;

class CHtmlSpellCheck : public CSpellRun
{
public:
    // alive: cleared when the editor goes; the check then ends.
    CHtmlSpellCheck(CSpeller& speller, CSite& site, std::shared_ptr<bool> alive);
    SpellStep Next() override;
    // Pages with tables are not checked.
    static bool MayCheckPage(const std::string& pageText);

protected:
    bool Validate() override;
    void ReplaceCurrent(const std::string& replacement) override;
    void OnFinish() override;

private:
    CSite& m_site;
    std::shared_ptr<bool> m_alive;
};
