#pragma once
// The archive as the operator sees it: the view's own copy of the shown archive, the column
// captions for the reference line, and the column widths of the table. The table window is a
// screen behind the small interface below.

#include "archive/DeviceArchive.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised inside the view when there is nothing to draw or to build; always caught there.
class EBreakOperation : public std::runtime_error {
public:
    EBreakOperation() : std::runtime_error("") {}
};

// How wide texts are drawn in the table: the advance of each code page 1251 character, the
// room a cell needs beside its text, and the narrowest column.
struct TTextMetrics {
    std::array<int32_t, 256> Advance{};
    int32_t Padding = 7;
    int32_t MinColumnWidth = 10;

    // Every character one unit wide: widths in characters.
    static TTextMetrics Characters();
    int32_t Width(std::string_view text) const;
};

// What the view needs of its table window. Texts are code page 1251.
class TDeviceArchiveViewScreen {
public:
    virtual ~TDeviceArchiveViewScreen() = default;
    virtual TTextMetrics Metrics() const = 0;
    // A header row of the archive's column names, one row per record, the given widths.
    virtual void ShowTable(const TDeviceArchive& archive, const std::vector<int32_t>& widths) = 0;
    // No columns and no rows.
    virtual void ClearTable() = 0;
    virtual void ShowReferenceText(const std::string& text) = 0;
    // Whether the shown archive is partial: a read that set out for asked records ended with
    // records; asked 0 for a complete archive or none.
    virtual void ShowCompleteness(int32_t records, int32_t asked) = 0;
};

class TDeviceArchiveView {
public:
    explicit TDeviceArchiveView(TDeviceArchiveViewScreen& screen);
    TDeviceArchiveView(const TDeviceArchiveView&) = delete;
    TDeviceArchiveView& operator=(const TDeviceArchiveView&) = delete;

    // Variable names and their captions, position by position, for the reference line.
    void SetReference(const TOPVarList& names, const TOPVarList& captions);
    // Copies the archive into ArchiveData and shows it. asked: the records the read behind it
    // set out to read; an archive with fewer is shown as partial.
    void ShowArchive(const TDeviceArchive& archive, int32_t asked = 0);
    // The captions of the shown columns, in column order (a column without one is left out).
    void BuildColumnReferences();
    void DrawArchive();
    // Empties the table and the reference line and forgets the shown archive, so that nothing
    // but what is on the screen can be saved; nothing is then partial.
    void Clear();
    // The reference line for a column of the table; empty for no column (-1).
    void ShowColumnReference(int32_t column);
    std::string ColumnReference(int32_t column) const;

    // The view's own copy of the shown archive, the one saved to an archive file.
    TDeviceArchive& ArchiveData() { return *ArchiveData_; }
    const TOPVarList* ColumnRefList() const { return ColumnRefList_.get(); }
    const std::vector<int32_t>& ColumnWidths() const { return Widths_; }
    const std::string& ReferenceText() const { return Reference_; }
    // For a partial archive the records its read set out to read; 0 for a complete one.
    int32_t RecordsAsked() const { return RecordsAsked_; }

    static std::vector<int32_t> MeasureColumns(const TDeviceArchive& archive,
                                               const TTextMetrics& metrics);

private:
    TDeviceArchiveViewScreen& Screen_;
    std::unique_ptr<TDeviceArchive> ArchiveData_;
    std::unique_ptr<TOPVarList> RefTextList_;
    std::unique_ptr<TOPVarList> RefNameList_;
    std::unique_ptr<TOPVarList> ColumnRefList_;
    std::vector<std::string> HeaderNames_; // the column names the table shows
    std::vector<int32_t> Widths_;
    std::string Reference_;
    int32_t RecordsAsked_ = 0;
};
