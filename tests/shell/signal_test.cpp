// The real program ended by SIGTERM or SIGINT in each of its states: at the
// full-screen question, at a notice of a missing data file, and with the
// title running. It must end, take its message boxes with it and leave every
// data file whole.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win32_testing.h"
#include "x_windows.h"

extern char** environ;

namespace {

// Titles as the X server holds them (UTF-8); this file's strings are Shift-JIS.
const char kConfirmTitle[] = "\xe7\xa2\xba\xe8\xaa\x8d";  // the caption of the questions and notices
const char kGameTitle[] = "Skitterbane [Ver 1.02a]";

// The X server of this test process (the tests' launcher starts one for
// each), and a connection to it. The cases share it: each checks that its
// windows are gone before the next.
class TestDisplay {
public:
    TestDisplay() {
        const char* name = getenv("DISPLAY");
        if (!name || !*name) return;
        name_ = name;
        display_ = XOpenDisplay(name);
    }
    ~TestDisplay() {
        if (display_) XCloseDisplay(display_);
    }
    Display* X() const { return display_; }
    const std::string& Name() const { return name_; }

    // Waits for a shown window of that title; 0 if none came.
    Window Await(const char* title) const {
        Window found = 0;
        XWaitFor([&] {
            for (Window w : XTitledWindows(display_, title)) found = w;
            return found != 0;
        });
        return found;
    }
    bool Gone(Window w, const char* title) const {
        return XWaitFor([&] {
            for (Window v : XTitledWindows(display_, title))
                if (v == w) return false;
            return true;
        });
    }
    void Return(Window w) const { XPressReturn(display_, w); }

private:
    std::string name_;
    Display* display_ = nullptr;
};

// This process's children but `except`: the program, and whatever it left
// behind, as this process takes in the orphans of its descendants. Those that
// have ended are reaped.
std::vector<pid_t> LiveChildren(pid_t except) {
    std::vector<pid_t> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = (pid_t)atoi(e->d_name);
        if (pid <= 0 || pid == except) continue;
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string stat;
        std::getline(f, stat);
        const size_t name = stat.rfind(')');
        char state = 0;
        int parent = 0;
        if (name == std::string::npos || sscanf(stat.c_str() + name + 1, " %c %d", &state, &parent) != 2 ||
            parent != getpid())
            continue;
        if (state == 'Z') waitpid(pid, nullptr, WNOHANG);
        else out.push_back(pid);
    }
    closedir(proc);
    return out;
}

void KillChildren(pid_t except) {
    for (pid_t pid : LiveChildren(except)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The program in the current folder, on that display, with the signals it
// would get from a terminal.
pid_t StartGame(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(&s[0]);
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int log = open("game.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execle(PF_GAME, PF_GAME, (char*)nullptr, envp.data());
        _exit(127);
    }
    return pid;
}

std::string GameLog() {
    std::ifstream f("game.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

off_t FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A key file is whole when its sixteen length-prefixed names run to its end.
bool KeyFileWhole(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    for (int record = 0; record < 16; ++record) {
        unsigned char n[4];
        if (!f.read((char*)n, 4)) return false;
        const uint32_t length = n[0] | n[1] << 8 | n[2] << 16 | (uint32_t)n[3] << 24;
        if (length > 64 || !f.seekg(length, std::ios::cur)) return false;
    }
    return f.peek() == EOF && !f.bad();
}

enum Stop { AT_QUESTION, AT_NOTICE, AT_TITLE };

}  // namespace

TEST(Signals, EndTheProgramInEveryStateAndLeaveTheDataFilesWhole) {
    const struct {
        const char* what;
        Stop stop;
        int signal;
    } cases[] = {
        {"SIGTERM at the full-screen question", AT_QUESTION, SIGTERM},
        {"SIGINT at a missing-file notice", AT_NOTICE, SIGINT},
        {"SIGTERM at a missing-file notice", AT_NOTICE, SIGTERM},
        {"SIGINT with the title running", AT_TITLE, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDisplay x;
        if (!x.X()) GTEST_SKIP() << "no X display to run the program on";
        Win32TestTempDir dir;
        ASSERT_EQ(0, mkdir("Data", 0755));
        for (const char* d : {"Model", "Tex", "Se", "Bgm", "Icon"})
            ASSERT_EQ(0, symlink((std::string(PF_RUN_DIR) + "/" + d).c_str(), d)) << d;
        ASSERT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1));
        const pid_t game = StartGame(x.Name());
        ASSERT_GT(game, 0);

        Window box = x.Await(kConfirmTitle);
        bool reached = box != 0;
        if (reached && c.stop != AT_QUESTION) {
            x.Return(box);  // Yes: full screen
            reached = x.Gone(box, kConfirmTitle) && x.Await(kGameTitle) != 0;
            // The four files of an empty data folder are reported one by one
            // (a new box may get the window id of the one before).
            for (int notice = 0; reached && notice < (c.stop == AT_TITLE ? 4 : 1); ++notice) {
                box = x.Await(kConfirmTitle);
                reached = box != 0;
                if (reached && c.stop == AT_TITLE) {
                    x.Return(box);
                    reached = x.Gone(box, kConfirmTitle);
                }
            }
            // The last file is written once the program is past its last box.
            if (reached && c.stop == AT_TITLE) reached = XWaitFor([] { return FileSize("Data/Bindweave.dat") > 0; });
        }
        EXPECT_TRUE(reached) << "the program did not get to the state; its output:\n" << GameLog();

        if (reached) kill(game, c.signal);
        int status = 0;
        const bool ended = reached && XWaitFor([&] { return waitpid(game, &status, WNOHANG) == game; });
        EXPECT_TRUE(ended || !reached) << "the program did not end within a minute of the signal";
        if (ended) {
            EXPECT_TRUE(x.Gone(box, kConfirmTitle)) << "its message box stayed open";
            EXPECT_TRUE(XWaitFor([&] { return LiveChildren(0).empty(); }))
                << "a process of the program outlived it";
            if (c.stop == AT_TITLE) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << "not a clean end: status " << status << "\n" << GameLog();
            }
        }
        KillChildren(0);
        prctl(PR_SET_CHILD_SUBREAPER, 0);

        // Every data file there is whole; none is left half-written.
        const struct {
            const char* name;
            off_t size;
        } files[] = {{"Clear.dat", 4}, {"Option.dat", 12}, {"Score.dat", 32}, {"Bindweave.dat", 0}};
        int present = 0;
        for (const auto& f : files) {
            const std::string path = std::string("Data/") + f.name;
            if (FileSize(path) < 0) continue;
            ++present;
            if (f.size) {
                EXPECT_EQ(f.size, FileSize(path)) << path;
            } else {
                EXPECT_TRUE(KeyFileWhole(path)) << path;
            }
        }
        EXPECT_EQ(c.stop == AT_TITLE ? 4 : 0, present);
        DIR* data = opendir("Data");
        ASSERT_NE(nullptr, data);
        while (dirent* e = readdir(data)) {
            const std::string name = e->d_name;
            EXPECT_FALSE(name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) << name;
        }
        closedir(data);
    }
}
