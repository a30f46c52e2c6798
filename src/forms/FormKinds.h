#pragma once
// Placeholder classes of the kinds built on the form whose own subsystem is not built yet: each
// answers its kind's type code, type name and kind cast and otherwise behaves as a form. The
// factory makes none of them and their object records are refused.

#include <string>

#include "forms/FormData.h"
#include "topics/ElementKinds.h"

#define KV_PLACEHOLDER_CAST_CEMailData CEMailData* AsEMail() override { return this; }
#define KV_PLACEHOLDER_CAST_CNewsArticleData CNewsArticleData* AsNewsArticle() override { return this; }

KV_PLACEHOLDER_KIND(CEMailData, CFormData, ET_EMAIL, "E-mail", EG_MESSAGE)
KV_PLACEHOLDER_KIND(CNewsArticleData, CEMailData, ET_NEWS_ARTICLE, "NewsArticle", EG_MESSAGE)
