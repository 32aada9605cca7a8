#!/usr/bin/env bash
# The main job: builds and starts the program on a simulated unit.
echo "The GUI is not there yet; build and test with: bash scripts/test.sh"
