#pragma once
// Placeholder classes of the item kinds whose own subsystem is not built yet and whose base is an
// element or a topic. Each answers its kind's type code, type name and kind cast and otherwise
// behaves as its base; its record comes with its subsystem, which replaces the class here. The
// factory makes none of them, so a stored one ends a read under the damage rule, and object
// records of their classes are refused (the classes are not creatable). Kinds built on the note
// (fields, columns, image text), the form and the kinds built on it, and the data file belong to
// higher folders and are not declared.
//
// A new item kind touches: its type code (elements/ElemTypes.h); its class with KV_DECLARE_SERIAL
// and KV_IMPLEMENT_SERIAL (platform/Archive.h) in its own folder, and a Register<Kind>() there that
// calls RegisterElementCreator (topics/ElementFactory.h), called by the program's install and by
// RegisterEveryKind in tests/fuzz/FuzzKinds.h; its view through RegisterElementViewMakerFor
// (views/ui/ElemView.h) in its ui folder; its icon as GetKindIcon, an index of the selector's strip
// (selector/ui/SelectorIcons.cpp); the rules that switch on type codes (the change-into rules of
// topics/ElementFactory.cpp, topics/CollDataPermissions.cpp, elements/ElemDataPermissions.cpp, the
// view filters of topics/TopicFilter.cpp, topics/TopicSort.cpp, commands/ChangeType.cpp,
// commands/InsertCommands.cpp); and its placeholder below, which goes once the kind is built.

#include <string>

#include "topics/CollData.h"

#define KV_PLACEHOLDER_KIND(name, base, code, typeName, group)                              \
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
        KV_PLACEHOLDER_CAST_##name                                                          \
    };
