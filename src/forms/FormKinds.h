#pragma once
// Placeholder classes of the kinds built on the form whose own subsystem is not built yet: each
// answers its kind's type code, type name and kind cast and otherwise behaves as a form. The
// factory makes none of them and their object records are refused.

#include <string>

#include "forms/FormData.h"
#include "topics/ElementKinds.h"

#define KV_FORM_PLACEHOLDER_KIND(name, base, code, typeName, group, cast)                   \
    class name : public base                                                                \
    {                                                                                       \
        KV_DECLARE_SERIAL(name)                                                             \
    public:                                                                                 \
        name() = default;                                                                   \
        name(const name& source) : base(source) {}                                          \
        CElementData* Clone() const override { return new name(*this); }                    \
        CElementData* CreateSameType() const override { return new name; }                  \
        std::string GetTypeName() const override { return typeName; }                       \
        int GetTypeCode() const override { return code; }                                   \
        int GetTypeGroup() const override { return group; }                                 \
        cast                                                                                \
    };

KV_FORM_PLACEHOLDER_KIND(CEMailData, CFormData, ET_EMAIL, "E-mail", EG_MESSAGE,
                         CEMailData* AsEMail() override { return this; })
KV_FORM_PLACEHOLDER_KIND(CNewsArticleData, CEMailData, ET_NEWS_ARTICLE, "NewsArticle", EG_MESSAGE,
                         CNewsArticleData* AsNewsArticle() override { return this; })
KV_FORM_PLACEHOLDER_KIND(CDatabaseData, CFormData, ET_DATABASE, "Database", EG_FORM,
                         CDatabaseData* AsDatabase() override { return this; })
KV_FORM_PLACEHOLDER_KIND(CDatabaseODBC, CDatabaseData, ET_DATA_SOURCE, "Data Source Access Object", EG_FORM, )
KV_FORM_PLACEHOLDER_KIND(CReportData, CFormData, ET_REPORT, "Report", EG_FORM,
                         CReportData* AsReport() override { return this; })
