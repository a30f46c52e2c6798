#pragma once
// A static text that works as a web link: blue, underlined, a hand cursor, and a click opens
// "http://" followed by the link text (the window text when no link text was set).

#include <wx/generic/stattextg.h>

#include <string>

class CStaticHyperLink : public wxGenericStaticText
{
public:
    CStaticHyperLink(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    void SetLink(const std::string& link) { m_link = link; }
    const std::string& GetLink() const { return m_link; }
    // Hands the address to the desktop's opener; false when it could not be started.
    bool OpenLink();

private:
    void InitLink();

    std::string m_link;
};
