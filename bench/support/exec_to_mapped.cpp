// Starts a program and reports how long it took from exec to its first window being mapped,
// and the CPU time the program had used by then:
//   exec_to_mapped PROGRAM [ARGS...]  ->  "<wall ms> <cpu ms>" on stdout
// The program is ended (SIGTERM, by its pid) once its window is up. DISPLAY names the X
// server to watch; nothing else may map a top-level window there meanwhile.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double cpuMsOf(pid_t pid)
{
    // Run time in nanoseconds of every thread, from the scheduler.
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns;
    }
    closedir(dir);
    return total / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: exec_to_mapped PROGRAM [ARGS...]\n");
        return 64;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "exec_to_mapped: cannot open display\n");
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection, xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double wallMs = -1;
    double cpuMs = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
            && !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
        std::free(event);
        if (mapped) {
            wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            cpuMs = cpuMsOf(child);
            break;
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(connection);
    if (wallMs < 0)
        return 1;
    std::printf("%.2f %.2f\n", wallMs, cpuMs);
    return 0;
}
