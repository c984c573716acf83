/* Runs one test command on an X display of its own: a private Xvfb is
 * started for it and stopped after it, so tests that run at once share no
 * pointer, keyboard focus or window stack.
 *
 * The command runs in a process group of its own. When it ends, whatever it
 * left running is sent SIGTERM and, after a grace period, SIGKILL; a test
 * that leaves a process that does not end on SIGTERM fails. When the
 * launcher itself is told to stop (SIGTERM, SIGINT, SIGHUP), the command's
 * group gets the same treatment. Nothing here waits without a limit.
 *
 *   pf_with_display COMMAND [ARGS...]
 *
 * PF_DISPLAY_SCREEN sets the screen (default 1024x768x24). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kGraceMs = 10000, kServerStartMs = 120000, kServerTries = 3 };

static volatile sig_atomic_t g_stop;
static pid_t g_server;

static void on_stop(int sig) { g_stop = sig; }

static long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

static void nap(void) {
    struct timespec t = {0, 20 * 1000000L};
    nanosleep(&t, NULL);
}

/* Reaps every ended child but the server (orphans of the test come to us:
 * the launcher is their subreaper). Returns 1 once `pid` itself has ended,
 * with its status in *status; a pid of 0 waits for none in particular. */
static int reap(pid_t pid, int* status) {
    int ended = 0, st;
    pid_t p;
    while ((p = waitpid(-1, &st, WNOHANG)) > 0) {
        if (pid && p == pid) {
            ended = 1;
            if (status) *status = st;
        } else if (p == g_server) {
            g_server = 0;
        }
    }
    return ended;
}

static int group_alive(pid_t group) {
    reap(0, NULL);
    return kill(-group, 0) == 0 || errno == EPERM;
}

/* SIGTERM to the group, then SIGKILL after the grace period. Returns 1 when
 * the group needed SIGKILL. */
static int end_group(pid_t group) {
    if (!group_alive(group)) return 0;
    kill(-group, SIGTERM);
    const long until = now_ms() + kGraceMs;
    while (group_alive(group)) {
        if (now_ms() > until) {
            kill(-group, SIGKILL);
            while (group_alive(group)) nap();
            return 1;
        }
        nap();
    }
    return 0;
}

static void stop_server(void) {
    if (!g_server) return;
    const pid_t server = g_server;
    kill(server, SIGTERM);
    const long until = now_ms() + kGraceMs;
    int st;
    while (waitpid(server, &st, WNOHANG) == 0) {
        if (now_ms() > until) {
            kill(server, SIGKILL);
            waitpid(server, &st, 0);
            break;
        }
        nap();
    }
    g_server = 0;
}

/* Starts Xvfb on a free display number of its choosing and returns the
 * number, or -1. */
static int start_server(void) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const char* screen = getenv("PF_DISPLAY_SCREEN");
    if (!screen || !*screen) screen = "1024x768x24";
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        char fd[16];
        snprintf(fd, sizeof fd, "%d", fds[1]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        setpgid(0, 0); /* a Ctrl+C at the terminal is the launcher's to pass on */
        execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
               (char*)NULL);
        _exit(127);
    }
    g_server = pid;
    close(fds[1]);
    char buf[32] = {0};
    size_t got = 0;
    const long until = now_ms() + kServerStartMs;
    while (got < sizeof buf - 1 && !strchr(buf, '\n')) {
        struct pollfd p = {fds[0], POLLIN, 0};
        const long left = until - now_ms();
        if (left <= 0 || g_stop) break;
        const int r = poll(&p, 1, left > 200 ? 200 : (int)left);
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        const ssize_t n = read(fds[0], buf + got, sizeof buf - 1 - got);
        if (n <= 0) break; /* the server ended before it gave its number */
        got += (size_t)n;
    }
    close(fds[0]);
    if (!strchr(buf, '\n')) {
        stop_server();
        return -1;
    }
    return atoi(buf);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_stop;
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGINT, &sa, NULL);
    sigaction(SIGHUP, &sa, NULL);
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    int display = -1;
    for (int i = 0; i < kServerTries && display < 0 && !g_stop; ++i) display = start_server();
    if (display < 0) {
        fprintf(stderr, "pf_with_display: no X server could be started (is Xvfb installed?)\n");
        return 1;
    }
    char name[32];
    snprintf(name, sizeof name, ":%d", display);
    setenv("DISPLAY", name, 1);
    unsetenv("XAUTHORITY");

    const pid_t child = fork();
    if (child < 0) {
        perror("pf_with_display: fork");
        stop_server();
        return 1;
    }
    if (child == 0) {
        setpgid(0, 0);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execvp(argv[1], argv + 1);
        fprintf(stderr, "pf_with_display: cannot run %s: %s\n", argv[1], strerror(errno));
        _exit(127);
    }
    setpgid(child, child);

    int status = 0, told = 0;
    long kill_at = 0;
    while (!reap(child, &status)) {
        if (g_stop && !told) {
            fprintf(stderr, "pf_with_display: signal %d: ending the test\n", (int)g_stop);
            kill(-child, SIGTERM);
            told = 1;
            kill_at = now_ms() + kGraceMs;
        }
        if (told && kill_at && now_ms() > kill_at) {
            fprintf(stderr, "pf_with_display: the test did not end on SIGTERM: killed\n");
            kill(-child, SIGKILL);
            kill_at = 0;
        }
        nap();
    }

    int rc;
    if (WIFEXITED(status)) {
        rc = WEXITSTATUS(status);
    } else {
        fprintf(stderr, "pf_with_display: the test ended by signal %d\n", WTERMSIG(status));
        rc = 128 + WTERMSIG(status);
    }
    if (end_group(child)) {
        fprintf(stderr, "pf_with_display: a process the test left running did not end on SIGTERM: killed\n");
        if (rc == 0) rc = 1;
    }
    stop_server();
    if (told && rc == 0) rc = 1;
    return rc;
}
