#!/usr/bin/env bash
# Remakes the screenshots in docs/ and the operator's guide's own in docs/guide/ with the GUI tests on the simulated unit (offscreen).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOT_BUILD_DIR:-$root/build}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" >/dev/null
mkdir -p "$root/docs/guide"
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/MainFormTest" \
  --gtest_filter='*SelectingCommonFillsEveryPanel:*NetworkEditReachesTheUnitWithWrite:*SettingsDialogCancelKeepsAndOkSavesAndReopens:*AboutBoxShowsTheVersionAndOnlyOkClosesIt' \
  >/dev/null
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/archive/archive_commands_tests" \
  --gtest_filter='*ChosenColumnsAndRecordsAreReadAndShownWithCaptions' >/dev/null
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/SensorCommandsTest" \
  --gtest_filter='*EachSensorPageShowsItsTable' >/dev/null
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/WriteOutcomeTest" \
  --gtest_filter='*EachWriteIsJudgedByTheUnitsAnswer' >/dev/null
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/ConfigWindowTest" \
  --gtest_filter='*ComparisonWritesOnlyTheTickedRows' >/dev/null
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/DeviceNumberTest" \
  --gtest_filter='*SearchFindsTheUnitsAndTheOneChosenIsApplied' >/dev/null
# The monitor after some minutes (ZOT_MONITOR_SECONDS, default 180), the archive chart, and the
# guide's pictures of a partial archive, a read without answer and the password window.
ZOT_SCREENSHOT_DIR="$root/docs" ZOTSIM="$build/src/tools/zotsim/zotsim" \
  QT_QPA_PLATFORM=offscreen "$build/tests/gui/docs_screenshots" "${ZOT_MONITOR_SECONDS:-180}"
ls "$root"/docs/*.png "$root"/docs/guide/*.png
