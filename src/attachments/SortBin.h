#pragma once
// CSortingBin: a topic that works as a tray. Items dropped on it are filed into it as shortcuts
// (the default for items from elsewhere), copies or the items themselves, each at the end of the
// bin; its own items only move their windows. The application keeps the first bin that is read
// or enters the tree.

#include <string>

#include "topics/CollData.h"

inline constexpr int kSortingBinIcon = 37;

class CSortingBin : public CCollectionData
{
    KV_DECLARE_SERIAL(CSortingBin)

public:
    CSortingBin();
    CSortingBin(const CSortingBin& source);

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CSortingBin(*this); }
    CElementData* CreateSameType() const override { return new CSortingBin; }
    CSortingBin* AsSortingBin() override { return this; }
    std::string GetTypeName() const override { return "Sorting Bin"; }
    int GetTypeCode() const override { return ET_SORTING_BIN; }
    int GetTypeGroup() const override { return EG_ITEM; }
    int GetSearchType() const override { return int(0x82000000u); }
    void AppendKindStatusIcons(std::string& line) override;
    int GetIconCount() override;
    bool PrepareForDeletion(bool reentering = false) override;
    // Every drop into the bin lands at its end.
    CElementData* AcceptDrop(CElementData* dropped, int dropCode, int effect) override;

    // Move for the bin's own items, link for the program's other items, copy for outside data.
    int GetDropEffect() const;
    // Why a dragged item is refused (the bin itself, a record, the topic's refusal); empty when
    // it is taken.
    std::string GetBinRefusal(CElementData* dragged);
    int GetFilterTypeMask() const { return int(0x84000000u); }

private:
    void BecomeApplicationBin();
    void StopBeingApplicationBin();
};

// Registers the kind with the element factory.
void RegisterSortingBins();
