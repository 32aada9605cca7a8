// Showing an archive of 100 000 records x 40 columns in the archive page's table, from
// ShowArchive until the table has been drawn once (offscreen), against loading the same
// archive's .daf file. Usage: bench_archive_view [folder for the file, default /tmp]
//
// Prints the best of five runs of each, the parts of the showing (copy, column widths, model
// and first paint), and the ratio show / load (target at most 1.0).

#include "SampleArchive.h"
#include "gui/archive/DeviceArchiveViewPanel.h"

#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int Runs = 5;

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    namespace fs = std::filesystem;
    const fs::path file = fs::path(argc > 1 ? argv[1] : "/tmp") /
                          ("zot_view_bench_" + std::to_string(getpid()) + ".daf");
    {
        TDeviceArchive archive;
        FillSampleArchive(archive, SampleRecords, SampleSensors);
        if (!archive.SaveToFile(file.string())) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }

    TDeviceArchiveViewPanel panel(nullptr);
    panel.resize(1000, 700);
    panel.show();
    QApplication::processEvents();

    double load = 1e9, show = 1e9, copy = 1e9, widths = 1e9, paint = 1e9;
    for (int run = 0; run < Runs; ++run) {
        TDeviceArchive loaded;
        double start = MonotonicSeconds();
        if (!loaded.LoadFromFile(file.string()) || loaded.Count() != SampleRecords) return 1;
        load = std::min(load, MonotonicSeconds() - start);

        panel.Clear();
        QApplication::processEvents();
        start = MonotonicSeconds();
        panel.ShowArchive(loaded);
        panel.ArchiveGrid->viewport()->repaint();
        show = std::min(show, MonotonicSeconds() - start);
        if (panel.ArchiveGrid->model()->rowCount() != SampleRecords) return 1;

        // The parts, measured apart.
        TDeviceArchive copied;
        start = MonotonicSeconds();
        loaded.CopyTo(copied);
        copy = std::min(copy, MonotonicSeconds() - start);
        start = MonotonicSeconds();
        TDeviceArchiveView::MeasureColumns(copied, panel.Metrics());
        widths = std::min(widths, MonotonicSeconds() - start);
        start = MonotonicSeconds();
        panel.ArchiveGrid->viewport()->repaint();
        paint = std::min(paint, MonotonicSeconds() - start);
    }
    fs::remove(file);

    std::printf("archive: %d records x %d columns\n", SampleRecords, 4 + 3 * SampleSensors);
    std::printf("LoadFromFile (.daf):          %7.3f s\n", load);
    std::printf("ShowArchive to table drawn:   %7.3f s\n", show);
    std::printf("  of which copy %.3f s, column widths %.3f s, one paint %.3f s\n", copy, widths,
                paint);
    std::printf("ratio show / load:            %7.2f   (target <= 1.0)\n", show / load);
    return 0;
}
