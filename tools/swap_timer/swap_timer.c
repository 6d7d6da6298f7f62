// A preloaded library that times every buffer swap of an SDL2 OpenGL program:
//   SWAP_TIMER_FILE=/tmp/swaps.txt LD_PRELOAD=libhm_swap_timer.so some-sdl2-game
// It wraps SDL_GL_SwapWindow, calls the real one, and notes when it returned. The file starts
// with "start HOW" (how the start was taken: launcher, proc or preload), then one line per swap,
// "swap SECONDS", seconds since the process started (exec). Any SDL2 program works, ours or
// another, since only the library's exported symbol is wrapped.
//
// The start: SWAP_TIMER_T0_NS, when set, is the CLOCK_REALTIME nanoseconds the launcher read just
// before exec (precise); otherwise the process start time from /proc/self/stat (1/CLK_TCK steps).
// Only a process that swaps opens the file: wrappers the variables pass through (timeout, env,
// /usr/bin/time) leave it alone. Lines go through a small stdio buffer (one write() per 170
// swaps or so, nothing per frame but a formatted line), so a game killed at the end of a run
// loses at most its last few frames.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*swap_fn)(void*);

static FILE* g_file;
static double g_start_realtime;  // CLOCK_REALTIME seconds of the exec
static const char* g_start_kind = "none";
static swap_fn g_real_swap;
static char g_path[4096];
static pid_t g_pid;  // a forked child (one that fails to exec, say) must not write the file
static char g_buffer[4096];

static double now_realtime(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// The process start from /proc/self/stat (field 22, clock ticks since boot), as realtime.
static int proc_start_realtime(double* out) {
  FILE* f = fopen("/proc/self/stat", "r");
  if (!f) return 0;
  char buf[4096];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  // The command name may hold spaces and parentheses: fields count from the last ')'.
  char* p = strrchr(buf, ')');
  if (!p) return 0;
  unsigned long long start_ticks = 0;
  int field = 2;
  for (char* tok = strtok(p + 1, " "); tok; tok = strtok(NULL, " ")) {
    if (++field == 22) {
      start_ticks = strtoull(tok, NULL, 10);
      break;
    }
  }
  if (field != 22) return 0;
  struct timespec boot, real;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_REALTIME, &real);
  const double since_boot = (double)boot.tv_sec + (double)boot.tv_nsec * 1e-9;
  const double realtime = (double)real.tv_sec + (double)real.tv_nsec * 1e-9;
  *out = realtime - since_boot + (double)start_ticks / (double)sysconf(_SC_CLK_TCK);
  return 1;
}

__attribute__((constructor)) static void swap_timer_init(void) {
  const char* path = getenv("SWAP_TIMER_FILE");
  if (!path || !*path) return;
  if (strlen(path) >= sizeof g_path) {
    fprintf(stderr, "swap_timer: SWAP_TIMER_FILE is too long; not timing\n");
    return;
  }
  strcpy(g_path, path);
  g_pid = getpid();
  const char* t0 = getenv("SWAP_TIMER_T0_NS");
  if (t0 && *t0) {
    g_start_realtime = (double)strtoull(t0, NULL, 10) * 1e-9;
    g_start_kind = "launcher";
  } else if (proc_start_realtime(&g_start_realtime)) {
    g_start_kind = "proc";
  } else {
    g_start_realtime = now_realtime();
    g_start_kind = "preload";
  }
}

__attribute__((destructor)) static void swap_timer_done(void) {
  if (g_file && getpid() == g_pid) fclose(g_file);
  g_file = NULL;
}

void SDL_GL_SwapWindow(void* window) {
  if (!g_real_swap) g_real_swap = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (g_real_swap) g_real_swap(window);
  if (!g_path[0] || getpid() != g_pid) return;
  const double now = now_realtime();
  if (!g_file) {
    g_file = fopen(g_path, "w");
    if (!g_file) {
      fprintf(stderr, "swap_timer: cannot write %s; not timing\n", g_path);
      g_path[0] = 0;
      return;
    }
    setvbuf(g_file, g_buffer, _IOFBF, sizeof g_buffer);
    fprintf(g_file, "start %s\n", g_start_kind);
  }
  fprintf(g_file, "swap %.6f\n", now - g_start_realtime);
}
