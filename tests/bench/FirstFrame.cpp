// Starts a program and prints the milliseconds from its start to the moment its window, found by
// title, first shows a given colour at a given pixel: the first frame it displayed. The program
// is then asked to end (SIGTERM) and reaped.
//
// Usage: pommavel_first_frame TITLE X Y R G B TIMEOUT_SECONDS -- PROGRAM [ARGS...]
// Exit status 0 with the time on standard output; 1 when the frame did not come in time.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Reading a window that is not yet mapped fails with BadMatch; that only means "not yet".
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

Window findByTitle(Display* display, Window parent, const char* title) {
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, title) == 0) {
                found = children[i];
            }
            XFree(name);
        }
        if (found == 0) {
            found = findByTitle(display, children[i], title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The colour of one pixel of the window, or -1 while it cannot be read.
long pixelAt(Display* display, Window window, int x, int y) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return -1;
    }
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return -1;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const unsigned long red = (pixel & image->red_mask) >> __builtin_ctzl(image->red_mask);
    const unsigned long green = (pixel & image->green_mask) >> __builtin_ctzl(image->green_mask);
    const unsigned long blue = (pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
    XDestroyImage(image);
    return static_cast<long>((red << 16) | (green << 8) | blue);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 10 || std::strcmp(argv[8], "--") != 0) {
        std::fprintf(stderr, "usage: %s TITLE X Y R G B TIMEOUT_SECONDS -- PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const long wanted = (std::atol(argv[4]) << 16) | (std::atol(argv[5]) << 8) | std::atol(argv[6]);
    const double timeoutMs = std::atof(argv[7]) * 1000.0;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[9], argv + 9);
        std::perror("exec");
        _exit(127);
    }

    double shown = -1;
    Window window = 0;
    timespec pause{0, 1000000}; // 1 ms between looks
    while (nowMs() - start < timeoutMs) {
        if (window == 0) {
            window = findByTitle(display, DefaultRootWindow(display), title);
        }
        if (window != 0 && pixelAt(display, window, x, y) == wanted) {
            shown = nowMs() - start;
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended before showing a frame\n");
            XCloseDisplay(display);
            return 1;
        }
        nanosleep(&pause, nullptr);
    }

    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (shown < 0) {
        std::fprintf(stderr, "no frame within the time-out\n");
        return 1;
    }
    std::printf("%.1f\n", shown);
    return 0;
}
