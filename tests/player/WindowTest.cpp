// The player's window on a virtual display: the demo opens in it, a mouse click put into the
// window's event queue goes the window's way (SDL's queue, the player's event pump, the
// engine's pointer input, the event system) to the button's Lua click method, and closing the
// window quits the game through the normal quit path.
#include "PlayerBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "host/GameContentTypes.h"
#include "player/GameSession.h"
#include "player/GameView.h"
#include "player/HeadlessPlayer.h"
#include "support/TestDirectory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// An X server of its own: Xvfb picks a free display number and writes it to a pipe once it
// accepts clients, so the test waits on that line, never on a timer. Stopped by its pid.
class VirtualDisplay {
public:
    static std::string FindXvfb() {
        const char* path = std::getenv("PATH");
        std::string dirs = path != nullptr ? path : "/usr/bin";
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            auto candidate = std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return {};
    }

    explicit VirtualDisplay(const std::string& xvfb) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            std::string fd = std::to_string(ready[1]);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1400x24",
                    "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        std::string number;
        char c = 0;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(ready[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~VirtualDisplay() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// A mouse button event of the window, at (x, y) counted from the window's top left.
SDL_Event Button(Uint32 type, Uint32 window, int x, int y) {
    SDL_Event event{};
    event.button = {type,
                    0,
                    window,
                    0,
                    SDL_BUTTON_LEFT,
                    static_cast<Uint8>(type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED),
                    1,
                    0,
                    x,
                    y};
    return event;
}

// The windowed run, in the test's child process: every check that fails is written to stderr
// and counted; the count is the exit code.
int RunWindowedDemo(const std::filesystem::path& data) {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    engine::World::Config config;
    config.persistentDataPath = data.string();
    engine::Log::SetConsoleEnabled(false);
    engine::World world(config);
    RegisterGameContentTypes();
    std::vector<std::string> lines;
    engine::Log::Subscribe([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    auto said = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    };

    player::RunOptions options;
    options.window = true;
    options.fast = true;
    options.frames = 900;
    std::string error;
    auto view = player::GameView::Open(options, error);
    if (!view) {
        std::fprintf(stderr, "failed: no window: %s\n", error.c_str());
        return 1;
    }
    check(std::string(SDL_GetCurrentVideoDriver()) == "x11", "a real window, on the display");
    int frames = 0;
    {
        player::GameSession session(VESK_DEMO_CONTENT, true);
        // The OK button spans (100, 100)-(300, 200) of the screen, counted from the bottom; the
        // window counts rows from the top.
        const int x = 200;
        const int y = 1280 - 150;
        int frame = 0;
        frames = player::RunFrames(options, [&] {
            SDL_Event event{};
            switch (++frame) {
                case 90:
                    event = Button(SDL_MOUSEBUTTONDOWN, view->windowId(), x, y);
                    break;
                case 92:
                    event = Button(SDL_MOUSEBUTTONUP, view->windowId(), x, y);
                    break;
                case 100:
                    event.type = SDL_WINDOWEVENT;
                    event.window.windowID = view->windowId();
                    event.window.event = SDL_WINDOWEVENT_CLOSE;
                    break;
                default:
                    break;
            }
            if (event.type != 0)
                check(SDL_PushEvent(&event) == 1, "the event is queued");
            view->PumpEvents();
            return session.ok();
        });
        check(engine::Application::isQuitRequested(), "closing the window asks to quit");
        world.Shutdown();
    }
    check(frames < 110, "closing the window ends the run");
    check(said("OkButton: click"), "the click reaches the button's Lua method");
    check(said("LuaOnApplicationQuit"), "the scripts hear the quit");
    check(view->frames() == frames, "a frame drawn for every frame stepped");
    return failures;
}

// The window runs in a child process, which ends without the exit-time leak check: the X
// libraries keep allocations (their D-Bus connection, the locale tables) until the process
// ends, by design.
TEST(WindowTest, AClickThroughTheWindowReachesTheButtonsLuaAndClosingItQuits) {
    std::string xvfb = VirtualDisplay::FindXvfb();
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it): no window test";
    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", display.display().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    // What a virtual display has anyway, without loading the GL driver.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);

    PlayerBackend backend;
    backend.Serve(VESK_DEMO_SERVER_CONTENT);
    testing_support::TestDirectory dir("vesk-window");
    std::filesystem::create_directories(dir.path() / "data");
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::_Exit(RunWindowedDemo(dir.path() / "data")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
