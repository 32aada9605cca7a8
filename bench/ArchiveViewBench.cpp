// Showing an archive of 100 000 records x 40 columns in the archive page's table, from
// ShowArchive until the table has been drawn once (offscreen), against loading the same
// archive's .daf file. Usage: bench_archive_view [folder for the file, default /tmp]
//
// Prints the best of five runs of each, the parts of the showing (copy, column widths, model
// and first paint), and the ratio show / load (target at most 1.0).

#include "SampleArchive.h"
#include "archive/DeviceArchiveViewPanel.h"

#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int Records = 100000;
constexpr int SensorCount = 12; // 4 columns of the unit + 3 per sensor = 40
constexpr int Runs = 5;

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    namespace fs = std::filesystem;
    const fs::path file = fs::path(argc > 1 ? argv[1] : "/tmp") /
                          ("zot_view_bench_" + std::to_string(getpid()) + ".daf");
    {
        TDeviceArchive archive;
        FillSampleArchive(archive, Records, SensorCount);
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
        double start = Seconds();
        if (!loaded.LoadFromFile(file.string()) || loaded.Count() != Records) return 1;
        load = std::min(load, Seconds() - start);

        panel.Clear();
        QApplication::processEvents();
        start = Seconds();
        panel.ShowArchive(loaded);
        panel.ArchiveGrid->viewport()->repaint();
        show = std::min(show, Seconds() - start);
        if (panel.ArchiveGrid->model()->rowCount() != Records) return 1;

        // The parts, measured apart.
        TDeviceArchive copied;
        start = Seconds();
        loaded.CopyTo(copied);
        copy = std::min(copy, Seconds() - start);
        start = Seconds();
        TDeviceArchiveView::MeasureColumns(copied, panel.Metrics());
        widths = std::min(widths, Seconds() - start);
        start = Seconds();
        panel.ArchiveGrid->viewport()->repaint();
        paint = std::min(paint, Seconds() - start);
    }
    fs::remove(file);

    std::printf("archive: %d records x %d columns\n", Records, 4 + 3 * SensorCount);
    std::printf("LoadFromFile (.daf):          %7.3f s\n", load);
    std::printf("ShowArchive to table drawn:   %7.3f s\n", show);
    std::printf("  of which copy %.3f s, column widths %.3f s, one paint %.3f s\n", copy, widths,
                paint);
    std::printf("ratio show / load:            %7.2f   (target <= 1.0)\n", show / load);
    return 0;
}
