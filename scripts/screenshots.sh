#!/usr/bin/env bash
# Remakes the screenshots in docs/ and the operator's guide's own in docs/guide/ with the GUI tests on the simulated unit (offscreen).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" >/dev/null
mkdir -p "$root/docs/guide"
# One test program on the simulated unit, offscreen, its pictures into docs/.
shoot() {
  local program=$1 filter=$2
  ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
    QT_QPA_PLATFORM=offscreen "$build/tests/$program" --gtest_filter="$filter" >/dev/null
}
shoot gui/MainFormTest '*SelectingCommonFillsEveryPanel:*NetworkEditReachesTheUnitWithWrite:*SettingsDialogCancelKeepsAndOkSavesAndReopens:*AboutBoxShowsTheVersionAndOnlyOkClosesIt'
shoot archive/archive_commands_tests '*ChosenColumnsAndRecordsAreReadAndShownWithCaptions'
shoot gui/SensorCommandsTest '*EachSensorPageShowsItsTable'
shoot gui/WriteOutcomeTest '*EachWriteIsJudgedByTheUnitsAnswer'
shoot gui/ConfigWindowTest '*ComparisonWritesOnlyTheTickedRows'
shoot gui/DeviceNumberTest '*SearchFindsTheUnitsAndTheOneChosenIsApplied'
# The monitor after some minutes (ZOT_MONITOR_SECONDS, default 180), the archive chart, and the
# guide's pictures of a partial archive, a read without answer and the password window.
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/docs_screenshots" "${ZOT_MONITOR_SECONDS:-180}"
ls "$root"/docs/*.png "$root"/docs/guide/*.png
