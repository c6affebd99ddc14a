#pragma once
// A display of the test program's own with a real window manager: Xvfb at 1024x768
// (its display number chosen by Xvfb itself, -displayfd) and Openbox on it, started
// before the QApplication and ended with the program. Qt is made to use it through xcb
// whatever QT_QPA_PLATFORM said, so that activation and focus are the window manager's
// as on a desktop. Both children die with the test program (PR_SET_PDEATHSIG).
//
//   int main(int argc, char** argv) {
//       velm::RealDisplay display;
//       if (!display.started()) return velm::RealDisplay::kSkipped;
//       QApplication app(argc, argv); ...

#include <QByteArray>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velm {

class RealDisplay {
  public:
    // CTest reads this exit code as "skipped" (SKIP_RETURN_CODE).
    static constexpr int kSkipped = 77;

    RealDisplay() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return;
        }
        xvfb_ = fork();
        if (xvfb_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(pipeFds[0]);
        if (xvfb_ <= 0 || number.empty()) {
            std::fprintf(stderr, "Xvfb could not be started\n");
            return;
        }
        const std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        openbox_ = fork();
        if (openbox_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (openbox_ <= 0 || !waitForWindowManager()) {
            std::fprintf(stderr, "Openbox could not be started on %s\n", display.c_str());
            return;
        }
        started_ = true;
    }

    ~RealDisplay() {
        for (pid_t child : {openbox_, xvfb_}) {
            if (child > 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
            }
        }
    }

    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    bool started() const { return started_; }

  private:
    // The window manager is up once the root window names it (_NET_SUPPORTING_WM_CHECK).
    bool waitForWindowManager() {
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(openbox_, nullptr, WNOHANG) == openbox_) {
                return false;
            }
            if (FILE* probe = popen("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null", "r")) {
                char line[256] = {};
                const bool named = std::fgets(line, sizeof line, probe) != nullptr &&
                                   std::string(line).find("window id") != std::string::npos;
                pclose(probe);
                if (named) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    pid_t xvfb_ = -1;
    pid_t openbox_ = -1;
    bool started_ = false;
};

} // namespace velm
