#pragma once
// The choice of archive columns and records for a read from the unit: which columns are
// checked, every Step-th record from LowRange to HighRange, and the selection template files
// (.ash) that keep such a choice. The dialog window is a view of this object.

#include "protocol/OpenProtocolVarList.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Raised inside the selector for a cancelled run, a row outside the grid, a missing template
// file or an absent list; always caught there.
class EActionBreak : public std::runtime_error {
public:
    EActionBreak() : std::runtime_error("") {}
};

// A whole-number field with its limits. When the maximum is below the minimum (an archive of
// 0 records) the field holds the maximum; otherwise every value is kept within the limits.
struct TNumberField {
    int32_t Min = 1;
    int32_t Max = 1;
    int32_t Value = 1;

    int32_t Limit(int32_t value) const;
};

// What the selector needs of its window. Texts are code page 1251.
// Template files hold a few hundred short lines; a larger file is not read as one.
inline constexpr int64_t MaxTemplateFileSize = int64_t{1} << 20;

class TArchiveParamSelectorScreen {
public:
    virtual ~TArchiveParamSelectorScreen() = default;
    // One grid row per variable name, every row unchecked.
    virtual void ShowRows(const TOPVarList& vars) = 0;
    virtual void ShowRowChecked(int32_t row, bool checked) = 0;
    virtual void ShowNumberFields(const TNumberField& step, const TNumberField& low,
                                  const TNumberField& high) = 0;
    virtual void ShowGroupCaption(const std::string& caption) = 0;
    virtual void ShowReference(const std::string& text) = 0;
    // Runs the dialog modally; true only when the operator confirmed it.
    virtual bool RunModal() = 0;
    // File dialogs with a filter of "description|pattern|..." pairs; empty on cancel.
    virtual std::string AskOpenFileName(const std::string& filter,
                                        const std::string& defaultExt) = 0;
    virtual std::string AskSaveFileName(const std::string& filter,
                                        const std::string& defaultExt) = 0;
};

class TArchiveParamSelector {
public:
    explicit TArchiveParamSelector(TArchiveParamSelectorScreen& screen);
    TArchiveParamSelector(const TArchiveParamSelector&) = delete;
    TArchiveParamSelector& operator=(const TArchiveParamSelector&) = delete;

    // The columns offered, their captions (position by position) and the default choice.
    void SetVarLists(const TOPVarList& all, const TOPVarList& references,
                     const TOPVarList& defaultMask);
    void SetTotalArchSize(int32_t size);
    // Runs the dialog; on confirmation ResultVarList becomes the checked rows' variables.
    bool Execute();
    // Why the choice cannot be confirmed (an empty archive, a first record after the last);
    // empty when it can.
    std::string ConfirmRefusal() const;

    void SetStep(int32_t step);
    void SetLowRange(int32_t low);
    void SetHighRange(int32_t high);
    // The operator changed a field: the field keeps the value within its limits.
    void StepEdited(int32_t value);
    void LowRangeEdited(int32_t value);
    void HighRangeEdited(int32_t value);

    // Unchecks every row, then checks the rows whose names are in the mask.
    void ApplyMask(const TOPVarList& mask);
    // state 0 unchecks, 1 checks; rows outside the grid are ignored.
    void SetRowChecked(int32_t row, int32_t state);
    bool IsRowChecked(int32_t row) const;
    void ToggleRow(int32_t row);
    // The reference line shows the caption of the row (empty when there is none).
    void ShowVarReference(int32_t row);

    // The buttons "Сбросить", "Загрузить" and "Сохранить".
    void ResetClick();
    void LoadClick();
    void SaveClick();

    // Reads a template; missing or malformed numbers take their defaults (step 1, first record
    // 1, last record TotalArchSize). False when the file cannot be read.
    bool LoadTemplate(const std::string& fileName, std::unique_ptr<TOPVarList>& names,
                      int32_t& high, int32_t& low, int32_t& step) const;
    // Writes step, first and last record and the names, replacing the file atomically.
    static bool SaveTemplate(const std::string& fileName, const TOPVarList* vars, int32_t high,
                             int32_t low, int32_t step);

    const TOPVarList* ResultVarList() const { return ResultVarList_.get(); }
    const TOPVarList* DEfaultMaskVarList() const { return DefaultMaskVarList_.get(); }
    int32_t Step() const { return Step_; }
    int32_t LowRange() const { return LowRange_; }
    int32_t HighRange() const { return HighRange_; }
    int32_t TotalArchSize() const { return TotalArchSize_; }
    int32_t RowCount() const { return AllVarList_ ? AllVarList_->Count() : 0; }
    const TNumberField& StepField() const { return StepField_; }
    const TNumberField& LowRangeField() const { return LowField_; }
    const TNumberField& HighRangeField() const { return HighField_; }
    const std::string& GroupCaption() const { return GroupCaption_; }
    const std::string& Reference() const { return Reference_; }

    // The filter and default extension of the template file dialogs.
    static std::string TemplateFilter();
    static const char* const TemplateExt;

private:
    std::unique_ptr<TOPVarList> CheckedVars() const;
    void ShowFields();

    TArchiveParamSelectorScreen& Screen_;
    std::unique_ptr<TOPVarList> AllVarList_;
    std::unique_ptr<TOPVarList> DefaultMaskVarList_;
    std::unique_ptr<TOPVarList> ResultVarList_;
    std::unique_ptr<TOPVarList> RefVarList_;
    std::vector<bool> Checked_;
    int32_t Step_ = 1;
    int32_t LowRange_ = 1;
    int32_t HighRange_ = 1;
    int32_t TotalArchSize_ = 0;
    TNumberField StepField_;
    TNumberField LowField_;
    TNumberField HighField_;
    std::string GroupCaption_;
    std::string Reference_;
};
