#pragma once
// CFilterCondition: one stored condition of a smart folder. Either a filter-all command that
// selects items of one kind, or a saved search (base, text, type, options, kind masks) that is
// run again and combined with the filter marks when its folder is activated.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Guid.h"
#include "selector/SmartFolders.h"

class CSearch;
class CSettingsIniFile;

class CFilterCondition : public CFilterRecord
{
public:
    enum : uint32_t { OPT_CASE = 0x1, OPT_WHOLE_WORDS = 0x2, OPT_BARRIERS = 0x4, OPT_BASE_FIRST = 0x8 };

    explicit CFilterCondition(unsigned command = 0);
    CFilterCondition(const CFilterCondition& other);
    CFilterCondition& operator=(const CFilterCondition&) = delete;

    void CaptureFrom(CSearch& search);
    void ExchangeSettings(CSettingsIniFile& file, const char* section);
    bool Apply(int combine, CElementData* scope);
    void GetDescription(std::string& out) const;

    std::unique_ptr<CFilterRecord> Copy() const override { return std::make_unique<CFilterCondition>(*this); }
    void Exchange(CSettingsIniFile& file, const char* section) override { ExchangeSettings(file, section); }
    bool Edit(wxWindow* parent, POINT point) override;
    void Describe(std::string& out) const override { GetDescription(out); }
    bool Evaluate(int mode, CElementData* scope) override { return Apply(mode, scope); }

    unsigned m_nCommand = 0;
    std::string m_strSearch;
    std::string m_strFileMask;
    GUID m_BaseGuid{};
    uint32_t m_nStyles = 0;
    std::string m_strFaceName;
    int32_t m_nColor = -1;
    uint32_t m_dwMask1;
    uint32_t m_dwMask2;
    int32_t m_nMode = 0;
    std::vector<GUID> m_Fields;
    uint16_t m_nFlags = 0x6100;
    uint32_t m_nOptions = OPT_BASE_FIRST | OPT_BARRIERS;

private:
    void ResetTo(unsigned command);
};

// The name a filter-all command shows after "Filter all ", null for an unknown command.
const char* FilterCommandName(unsigned command);
// Every filter-all command a condition can hold, in the order of their names' table.
std::vector<unsigned> FilterCommandIds();

// What editing a condition asks of the windows. Every method is a MAY.
class IFilterConditionEditor
{
public:
    virtual ~IFilterConditionEditor() = default;
    // MAY: the main window's filter-command menu as a popup at the point; the command chosen, 0
    // when none; by default there is no menu (0).
    virtual unsigned ChooseFilterCommand(wxWindow* /*parent*/, POINT /*point*/) { return 0; }
    // MAY: the filter conditions dialog on the condition, true after OK; by default cancelled.
    virtual bool EditFilterCondition(wxWindow* /*parent*/, CFilterCondition& /*condition*/) { return false; }
    // MAY: the preparation runs under a wait cursor with the text; by default none is shown.
    virtual void ShowPreparing(bool /*on*/, const char* /*text*/) {}
};
