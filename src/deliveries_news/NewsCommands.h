#pragma once
// What the News menu and the automatic check do, without windows: requests for the newsgroups of
// an account, Get All, the automatic check, Abort, the account entries of News | Get, the top of
// the News menu and the close-time questions. User-interface thread.

#include <cstdint>

class CBuiltMenu;
class CNewsArticleData;
class CNewsgroupData;
class CNewsOptions;

// One request of the kind (NRQ_GET_HEADERS, NRQ_GET_ARTICLES, NRQ_GET_BODIES) for the newsgroup,
// with the live account of its account name; false when it was not queued.
bool QueueNewsgroupRequest(CNewsgroupData& group, uint8_t kind, bool automatic);
// A get-body request for the article; false when it was not queued.
bool QueueArticleBodyRequest(CNewsArticleData& article);

// Every newsgroup item of account index that may fetch news gets a request (Get Articles when its
// "Get Bodies" switch is on, else Get Headers); the account's last check becomes now. Nothing
// while the news settings are locked.
void GetNewsForAccount(int index, bool automatic);
// Whether an account of the command's range (ID_NEWS_GET_ALL: every account in Get All, else the
// one account of the entry) has a newsgroup that may fetch news.
bool HasNewsgroupsToGet(int command);
// News | Get All and the account entries: GetNewsForAccount for the range, or the message that
// there is nothing to get.
void GetNewsFromAccounts(int command);
// The idle check: the due accounts, only while no news thread runs and the queue accepts.
void CheckNewsAutomatically();
// News | Abort: the news connections are told to stop and the queue is emptied.
void AbortNews();
// Whether the Abort entry shows: a news thread runs or a post waits.
bool IsNewsTransferPending();
// The close-time questions; false keeps the program open.
bool IsNewsReadyForClose();

// The run-time part of News | Get after its fixedEntries table entries: "Get &All" and a
// separator with two accounts or more, then one entry an account (the default one bold).
void BuildNewsAccountsMenu(CBuiltMenu& menu, int fixedEntries, const CNewsOptions& options);
// The top of the News popup: Abort while a transfer is pending, Setup while there are no accounts.
void UpdateNewsMenuTop(CBuiltMenu& newsMenu, bool transferPending, bool hasAccounts);

// Answers the close-time news questions of the application (AppHost().newsAtExit).
void InstallNewsCloseQuestions();
