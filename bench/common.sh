# Sourced by the bench scripts, from the top of the worktree.
#   bench_build TARGET...  sets $build: VXR_BUILD_DIR when given, used as it is
#                          (never rebuilt, so a timed run is never a build);
#                          otherwise build/default, configured and the targets built.
#   bench_load WHEN        prints the load average, at the start and end of a run:
#                          other work on the machine shows in the figures.

bench_build() {
  if [ -n "${VXR_BUILD_DIR:-}" ]; then
    build=$VXR_BUILD_DIR
    return
  fi
  build=build/default
  cmake --preset default >/dev/null
  cmake --build --preset default --target "$@" >/dev/null
}

bench_load() {
  echo "load average at $1: $(cut -d ' ' -f 1-3 /proc/loadavg)"
}
