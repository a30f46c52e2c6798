#pragma once
// The main window's article commands: New News Article, Reply, Post, Post and Stay and Edit
// Newsgroups to Post to, with their enabling and captions.

class CMainFrame;

void InstallNewsArticleCommands(CMainFrame& frame);
