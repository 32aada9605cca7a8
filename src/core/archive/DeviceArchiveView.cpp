/*
 * Keeps its own copy of the archive shown and derives from it the table's column widths, header
 * names and captions. ShowArchive copies the archive, rebuilds the caption list, draws, and
 * reports whether the archive is partial. A failure in copying or drawing falls back to Clear,
 * which empties the screen and replaces the copy by an empty store. Captions come from
 * SetReference's name and caption lists matched by name, or, without them, from the archive's own
 * caption list by position.
 */
#include "archive/DeviceArchiveView.h"

#include <algorithm>

namespace {

// The name of the item at a position of a list; empty for no list or a position outside it.
std::string NameAt(const TOPVarList* list, int32_t index) {
    if (!list || index < 0 || index >= list->Count()) return {};
    return list->Items()[index].Name;
}

} // namespace

TTextMetrics TTextMetrics::Characters() {
    TTextMetrics metrics;
    // With every advance 1, Width counts bytes, one per code page 1251 character.
    metrics.Advance.fill(1);
    return metrics;
}

int32_t TTextMetrics::Width(std::string_view text) const {
    int32_t width = 0;
    for (char c : text)
        width += Advance[static_cast<unsigned char>(c)];
    return width;
}

TDeviceArchiveView::TDeviceArchiveView(TDeviceArchiveViewScreen& screen)
    : Screen_(screen), ArchiveData_(std::make_unique<TDeviceArchive>()) {}

void TDeviceArchiveView::SetReference(const TOPVarList& names, const TOPVarList& captions) {
    names.CopyTo(RefNameList_);
    captions.CopyTo(RefTextList_);
    BuildColumnReferences();
}

void TDeviceArchiveView::ShowArchive(const TDeviceArchive& archive, int32_t asked) {
    try {
        archive.CopyTo(*ArchiveData_);
    } catch (const std::exception&) {
        // Should the copy throw, the view is emptied rather than left half filled.
        Clear();
        return;
    }
    BuildColumnReferences();
    DrawArchive();
    // A store without column names was cleared by DrawArchive, which has already shown
    // completeness 0 of 0.
    if (!ArchiveData_->TitleVarList()) return; // nothing to draw: cleared
    // Example: asked 500 with 320 records keeps 500, shown as partial; asked 300 with 320 records
    // gives 0, complete.
    RecordsAsked_ = asked > ArchiveData_->Count() ? asked : 0;
    Screen_.ShowCompleteness(ArchiveData_->Count(), RecordsAsked_);
}

void TDeviceArchiveView::BuildColumnReferences() {
    const TOPVarList* titles = ArchiveData_->TitleVarList();
    // Without both reference lists and column names the previous caption list stays.
    if (!RefTextList_ || !RefNameList_ || !titles) return;
    auto columns = std::make_unique<TOPVarList>();
    for (const TOPVarListItem& title : titles->Items()) {
        const int32_t found = RefNameList_->IndexOfName(title.Name);
        // A name not found, or found beyond the caption list, adds nothing for its column.
        if (found >= 0 && found < RefTextList_->Count())
            columns->AddVar(NameAt(RefTextList_.get(), found), "", "");
    }
    ColumnRefList_ = std::move(columns);
}

std::vector<int32_t> TDeviceArchiveView::MeasureColumns(const TDeviceArchive& archive,
                                                        const TTextMetrics& metrics) {
    std::vector<int32_t> widest;
    for (const TOPVarListItem& title : archive.TitleVarList()->Items())
        widest.push_back(metrics.Width(title.Name));
    const int32_t columns = static_cast<int32_t>(widest.size());
    for (int32_t record = 0; record < archive.Count(); ++record) {
        // A record with more fields than columns is measured only up to the last column.
        const int32_t fields = std::min(columns, archive.FieldCount(record));
        for (int32_t c = 0; c < fields; ++c)
            widest[c] = std::max(widest[c], metrics.Width(archive.Value(record, c)));
    }
    for (int32_t& width : widest)
        width = std::max(metrics.MinColumnWidth, width + metrics.Padding);
    return widest;
}

void TDeviceArchiveView::DrawArchive() {
    try {
        const TOPVarList* titles = ArchiveData_->TitleVarList();
        if (!titles) throw EBreakOperation();
        Widths_ = MeasureColumns(*ArchiveData_, Screen_.Metrics());
        HeaderNames_.clear();
        for (const TOPVarListItem& title : titles->Items())
            HeaderNames_.push_back(title.Name);
        Screen_.ShowTable(*ArchiveData_, Widths_);
    } catch (const std::exception&) {
        Clear();
    }
}

void TDeviceArchiveView::Clear() {
    Screen_.ClearTable();
    HeaderNames_.clear();
    Widths_.clear();
    // A new empty store keeps ArchiveData valid after clearing.
    ArchiveData_ = std::make_unique<TDeviceArchive>();
    ColumnRefList_.reset();
    ShowColumnReference(-1);
    RecordsAsked_ = 0;
    Screen_.ShowCompleteness(0, 0);
}

std::string TDeviceArchiveView::ColumnReference(int32_t column) const {
    if (column < 0 || column >= static_cast<int32_t>(HeaderNames_.size())) return {};
    // With reference lists the column's name is looked up; otherwise the archive's captions are
    // taken by position.
    if (RefNameList_ && RefTextList_)
        return NameAt(RefTextList_.get(), RefNameList_->IndexOfName(HeaderNames_[column]));
    return NameAt(ArchiveData_->ReferenceVarList(), column);
}

void TDeviceArchiveView::ShowColumnReference(int32_t column) {
    Reference_ = ColumnReference(column);
    Screen_.ShowReferenceText(Reference_);
}
