#pragma once
// Placeholder of the kind built on the e-mail whose own subsystem is not built yet: it answers
// its type code, type name and kind cast and otherwise behaves as an e-mail. The factory makes
// none and its object records are refused.

#include <string>

#include "email/EMailData.h"
#include "topics/ElementKinds.h"

#define KV_PLACEHOLDER_CAST_CNewsArticleData CNewsArticleData* AsNewsArticle() override { return this; }

KV_PLACEHOLDER_KIND(CNewsArticleData, CEMailData, ET_NEWS_ARTICLE, "NewsArticle", EG_MESSAGE)
