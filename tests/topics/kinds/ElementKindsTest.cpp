// Every item kind the folders register is registered whole: the steps of topics/ElementKinds.h
// that the factory can show, each failure naming the step a kind misses. A program of its own, so
// that every kind's folder is linked here and into no other test of the topics.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datafiles/FileData.h"
#include "document/DocumentInstall.h"
#include "elements/ElemData.h"
#include "foundation/Threads.h"
#include "fuzz/FuzzKinds.h"
#include "topics/ElementFactory.h"

namespace {

std::string Described(CElementData& element, int code)
{
    return "creation code " + std::to_string(code) + " ('" + element.GetTypeName() + "')";
}

TEST(ElementKindsTest, EveryCreationCodeMakesAKindWithItsOwnCodeCopiesAndRecordClass)
{
    CGlobalData context;
    SetThreadContext(&context);
    RegisterDataFileKinds();
    InstallDocument();
    fuzz::RegisterEveryKind();
    for (int code = 0; code < 256; ++code) {
        if (!IsKnownCreationCode(code)) {
            EXPECT_FALSE(IsCreatableCode(code)) << "step 3: code " << code << " is made but not in kKnownCodes";
            continue;
        }
        std::unique_ptr<CElementData> element(CreateElementOfType(code));
        if (!element) {
            ADD_FAILURE() << "step 3: creation code " << code << " is in the factory's table but no kind registers it";
            continue;
        }
        const std::string kind = Described(*element, code);
        EXPECT_EQ(GetCreationCode(element.get()), code)
            << "step 1: " << kind << " makes an element stored under creation code " << GetCreationCode(element.get());
        const std::unique_ptr<CElementData> same(element->CreateSameType());
        EXPECT_TRUE(same && same->GetTypeCode() == element->GetTypeCode())
            << "step 2: " << kind << ": CreateSameType makes another kind";
        const std::unique_ptr<CElementData> clone(element->Clone());
        EXPECT_TRUE(clone && clone->GetTypeCode() == element->GetTypeCode() &&
                    clone->GetRuntimeClass() == element->GetRuntimeClass())
            << "step 2: " << kind << ": Clone makes another kind";
        // Without KV_DECLARE_SERIAL of its own the kind answers its base's record class, whose
        // records read back as the base.
        const CRuntimeClass* record = element->GetRuntimeClass();
        const std::unique_ptr<CObject> made(record->CreateObject());
        auto* readBack = dynamic_cast<CElementData*>(made.get());
        EXPECT_TRUE(readBack && readBack->GetTypeCode() == element->GetTypeCode() &&
                    typeid(*readBack) == typeid(*element))
            << "step 2: " << kind << ": its record class " << record->m_lpszClassName
            << " is not its own (KV_DECLARE_SERIAL, KV_IMPLEMENT_SERIAL)";
    }
    SetThreadContext(nullptr);
}

} // namespace
