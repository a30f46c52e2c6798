#include "elements/ElemQuestions.h"

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

bool AskJoinItems(CElementData* first, CElementData* second)
{
    if (!first) return false;
    CElementData* parent = first->GetParentElement();
    if (!parent) return false;
    if (!second) second = parent->GetNextVisibleSibling(first);
    if (!second) return false;
    const std::string firstName = first->GetTypeName();
    const std::string text = first->GetTypeCode() == second->GetTypeCode()
                                 ? "Join two " + firstName + "s?"
                                 : "Join " + firstName + " and " + second->GetTypeName() + "?";
    return FoundationHost().messages.Get().ShowMessage(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

bool AskRemoveLink()
{
    constexpr int kRemoveLinkHelpTopic = 48;
    if (!AskYesNo("Remove Link?", Msg::IdiQuestion, false, kRemoveLinkHelpTopic))
        return false;
    ElementsHost().application.Get().PostCommand(ID_REMOVE_LINK);
    return true;
}
