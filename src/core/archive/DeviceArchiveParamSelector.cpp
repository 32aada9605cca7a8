/*
 * Carries the operator's choice of columns and records between the dialog window and the template
 * files. SetVarLists copies the lists and checks the default mask's rows; SetTotalArchSize then
 * sets the limits of the three number fields and resets the range to the whole archive. Every
 * setter and edit handler clamps through its TNumberField, stores the result in both the field and
 * Step_, LowRange_ or HighRange_, and redraws all three fields. Execute turns the checked rows
 * into ResultVarList only on confirmation, and Load and Save move step, range and names through a
 * text template.
 */
#include "archive/DeviceArchiveParamSelector.h"

#include "text/Convert.h"
#include "text/Cp1251.h"
#include "text/Filters.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <vector>

namespace {

// The fallback comes back whenever the trimmed line is not a whole number, e.g. an empty line
// added by LoadTemplate's padding or "abc".
int32_t NumberOr(const std::string& line, int32_t fallback) {
    int32_t value = fallback;
    return TryStrToInt(TrimBlanks(line), value) ? value : fallback;
}

} // namespace

int32_t TNumberField::Limit(int32_t value) const {
    // With Max below Min, e.g. an empty archive giving Max 0 against Min 1, the field holds 0;
    // std::clamp requires Min <= Max and cannot be used there.
    if (Max < Min) return Max;
    return std::clamp(value, Min, Max);
}

const char* const TArchiveParamSelector::TemplateExt = "*.ash";

std::string TArchiveParamSelector::TemplateFilter() {
    return Utf8ToCp1251("Файлы шаблонов выборки|*.ash|Все файлы|*.*");
}

TArchiveParamSelector::TArchiveParamSelector(TArchiveParamSelectorScreen& screen)
    : Screen_(screen), GroupCaption_(Utf8ToCp1251(" Настройки выборки ")) {}

void TArchiveParamSelector::SetVarLists(const TOPVarList& all, const TOPVarList& references,
                                        const TOPVarList& defaultMask) {
    all.CopyTo(AllVarList_);
    references.CopyTo(RefVarList_);
    defaultMask.CopyTo(DefaultMaskVarList_);
    all.CopyTo(ResultVarList_);
    // Checked_ has one entry per row of AllVarList_, which RowCount also counts, so the bounds
    // checks on rows guard Checked_ as well.
    Checked_.assign(AllVarList_->Count(), false);
    Screen_.ShowRows(*AllVarList_);
    // ShowRows shows every row unchecked, so the mask is applied afterwards to mark the default
    // rows on screen.
    ApplyMask(*DefaultMaskVarList_);
}

void TArchiveParamSelector::SetTotalArchSize(int32_t size) {
    size = std::max(size, 0);
    // An unchanged size returns early, so the operator's step and range are not reset.
    if (size == TotalArchSize_) return;
    TotalArchSize_ = size;
    // Example: size 250 with step 500 gives step 250 and range 1 to 250; size 0 makes every field
    // hold 0.
    StepField_.Max = LowField_.Max = HighField_.Max = size;
    StepField_.Value = StepField_.Limit(StepField_.Value);
    Step_ = StepField_.Value;
    SetLowRange(1);
    SetHighRange(size);
    GroupCaption_ = Utf8ToCp1251(" Настройки выборки  (архив содержит ") + std::to_string(size) +
                    " " + Utf8ToCp1251("записей) ");
    Screen_.ShowGroupCaption(GroupCaption_);
}

bool TArchiveParamSelector::Execute() {
    if (!Screen_.RunModal()) return false;
    // A cancelled run keeps the earlier result, at first the copy of all variables made by
    // SetVarLists.
    ResultVarList_ = CheckedVars();
    return true;
}

std::string TArchiveParamSelector::ConfirmRefusal() const {
    if (TotalArchSize_ == 0) return Utf8ToCp1251("Архив пуст");
    // The two range fields are clamped independently, so the first record can stand after the
    // last, e.g. 200 and 50.
    if (LowRange_ > HighRange_)
        return Utf8ToCp1251("Первая запись выборки (") + std::to_string(LowRange_) +
               Utf8ToCp1251(") стоит после последней (") + std::to_string(HighRange_) +
               Utf8ToCp1251("). Укажите диапазон от меньшего номера к большему.");
    return {};
}

void TArchiveParamSelector::ShowFields() {
    Screen_.ShowNumberFields(StepField_, LowField_, HighField_);
}

void TArchiveParamSelector::SetStep(int32_t step) {
    // Values below 1 become 1 first, then the field's limits apply; with an empty archive the
    // field still ends at 0.
    StepEdited(std::max(step, 1));
}
void TArchiveParamSelector::SetLowRange(int32_t low) {
    LowRangeEdited(std::max(low, 1));
}
void TArchiveParamSelector::SetHighRange(int32_t high) {
    HighRangeEdited(std::max(high, 1));
}

void TArchiveParamSelector::StepEdited(int32_t value) {
    // Member and field get the same value, and ShowFields redraws all three fields, not only this
    // one.
    Step_ = StepField_.Value = StepField_.Limit(value);
    ShowFields();
}

void TArchiveParamSelector::LowRangeEdited(int32_t value) {
    LowRange_ = LowField_.Value = LowField_.Limit(value);
    ShowFields();
}

void TArchiveParamSelector::HighRangeEdited(int32_t value) {
    HighRange_ = HighField_.Value = HighField_.Limit(value);
    ShowFields();
}

void TArchiveParamSelector::ApplyMask(const TOPVarList& mask) {
    // Every row is unchecked first, so rows not named in the mask end unchecked.
    for (int32_t row = 0; row < RowCount(); ++row)
        SetRowChecked(row, 0);
    for (const TOPVarListItem& item : mask.Items())
        SetRowChecked(AllVarList_ ? AllVarList_->IndexOfName(item.Name) : -1, 1);
}

void TArchiveParamSelector::SetRowChecked(int32_t row, int32_t state) {
    if (row < 0 || row >= RowCount()) return;
    Checked_[row] = state != 0;
    Screen_.ShowRowChecked(row, Checked_[row]);
}

bool TArchiveParamSelector::IsRowChecked(int32_t row) const {
    return row >= 0 && row < RowCount() && Checked_[row];
}

void TArchiveParamSelector::ToggleRow(int32_t row) {
    SetRowChecked(row, IsRowChecked(row) ? 0 : 1);
    ShowVarReference(row);
}

void TArchiveParamSelector::ShowVarReference(int32_t row) {
    // Captions are matched by position: row 3 shows the name of the fourth item of the reference
    // list; a null item leaves the line empty.
    const TOPVarListItem* item = RefVarList_ ? RefVarList_->Locate(row) : nullptr;
    Reference_ = item ? item->Name : std::string();
    Screen_.ShowReference(Reference_);
}

void TArchiveParamSelector::ResetClick() {
    if (DefaultMaskVarList_) ApplyMask(*DefaultMaskVarList_);
    SetStep(1);
    SetLowRange(1);
    SetHighRange(TotalArchSize_);
}

void TArchiveParamSelector::LoadClick() {
    const std::string fileName = Screen_.AskOpenFileName(TemplateFilter(), TemplateExt);
    std::unique_ptr<TOPVarList> names;
    int32_t high = 0, low = 0, step = 0;
    // A cancelled dialog or an unreadable file leaves the current choice untouched.
    if (fileName.empty() || !LoadTemplate(fileName, names, high, low, step)) return;
    ApplyMask(*names);
    // Each value is clamped by its field, so a template with last record 1000 gives 250 on an
    // archive of 250 records.
    SetStep(step);
    SetLowRange(low);
    SetHighRange(high);
}

void TArchiveParamSelector::SaveClick() {
    const std::string fileName = Screen_.AskSaveFileName(TemplateFilter(), TemplateExt);
    if (fileName.empty()) return;
    const std::unique_ptr<TOPVarList> checked = CheckedVars();
    // The parameters run high, low, step, while the file is written step, low, high.
    SaveTemplate(fileName, checked.get(), HighRange_, LowRange_, Step_);
}

std::unique_ptr<TOPVarList> TArchiveParamSelector::CheckedVars() const {
    auto vars = std::make_unique<TOPVarList>();
    for (int32_t row = 0; row < RowCount(); ++row) {
        if (!Checked_[row]) continue;
        // Checked rows keep their name, qualifier and value, in grid order.
        const TOPVarListItem& item = *AllVarList_->Locate(row);
        vars->AddVar(item.Name, item.Qualifier, item.Value);
    }
    return vars;
}

bool TArchiveParamSelector::LoadTemplate(const std::string& fileName,
                                         std::unique_ptr<TOPVarList>& names, int32_t& high,
                                         int32_t& low, int32_t& step) const {
    // Only a regular file is read (a named pipe is not waited for), and only up to the size.
    std::string text, why;
    if (!ReadWholeRegularFile(fileName, MaxTemplateFileSize, text, why)) return false;
    std::vector<std::string> lines = SplitTextLines(text);
    // Padding to three lines lets a short file, e.g. only "5", still give step 5, first record 1
    // and last record TotalArchSize.
    lines.resize(std::max<size_t>(lines.size(), 3));
    step = NumberOr(lines[0], 1);
    low = NumberOr(lines[1], 1);
    high = NumberOr(lines[2], TotalArchSize_);
    names = std::make_unique<TOPVarList>();
    for (size_t i = 3; i < lines.size(); ++i)
        names->AddVar(TrimBlanks(lines[i]), "", "");
    return true;
}

bool TArchiveParamSelector::SaveTemplate(const std::string& fileName, const TOPVarList* vars,
                                         int32_t high, int32_t low, int32_t step) {
    if (!vars) return false;
    // Three number lines then one name a line, all CR LF, the layout LoadTemplate reads back.
    std::string content = std::to_string(step) + "\r\n" + std::to_string(low) + "\r\n" +
                          std::to_string(high) + "\r\n";
    for (const TOPVarListItem& item : vars->Items())
        content += item.Name + "\r\n";
    return ReplaceFileAtomically(fileName, content);
}
