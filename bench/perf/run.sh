#!/usr/bin/env bash
# The game's frame costs against the floor's, in one run under an Xvfb of its
# own: bench/perf/run.sh [--quick] [--keep DIR] [BUILD_DIR] [RUNS]
# (needs xvfb and python3-pil; the build's benchmarks on, for quorl-perf-floor).
exec /usr/bin/python3 "$(dirname "$0")/perf.py" "$@"
