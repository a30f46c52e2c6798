#pragma once
// Help: the table of help pages by topic number, and the opening of a page in the user's browser.
// The help is a folder of HTML pages beside the program ("help/", its contents page
// "index.htm"); a topic without a page of its own opens its section of its chapter's page
// ("NN Chapter/index.htm#tNN").

#include <functional>
#include <string>

// The page of a topic (1 to 272) inside the help folder, e.g. "01 Installation/0_About.htm";
// empty for any other number.
std::string GetHelpPage(int topic);

// The help folder beside the program, ending in "/"; empty when the program's path is unknown.
std::string GetHelpFolder();

// The "file://" address of a local path, with every byte outside the unreserved set escaped.
std::string FileAddress(const std::string& path);

// The address that opens help at a topic in folder: its page when the page exists, else its
// section of its chapter's page; the contents page for any other number.
std::string HelpAddress(const std::string& folder, int topic);

// Opens help at the topic: the contents page must exist in folder, else the "Cannot locate"
// message names where it was expected. browser is given the address; when it cannot show it, a
// message says so.
using HelpBrowser = std::function<bool(const std::string& address)>;
void OpenHelpAt(int topic, const std::string& folder, const HelpBrowser& browser);

// The message that no browser could show the help page at address.
void ReportHelpNotShown(const std::string& address);

// Makes ShowHelpTopic open the help folder beside the program in the desktop's browser.
void InstallHelpOpener();

// The Help menu's commands: Contents (topic 1), Troubleshooting (264), What's New (19).
void OnHelpContents();
void OnHelpTroubleshooting();
void OnHelpWhatsNew();
