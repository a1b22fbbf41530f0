#include "app/SoundDevicePause.hpp"

#if defined(__linux__)

#include <dlfcn.h>

namespace {

// The few OpenAL calls needed, with the library's own types reduced to what they are: opaque
// pointers, and a char for ALCboolean.
struct PauseFunctions {
    void* device = nullptr;
    void (*pauseDevice)(void*) = nullptr;
    void (*resumeDevice)(void*) = nullptr;
};

// Looked up on every call, as SFML opens and closes its device with the sounds that use it.
bool lookUp(PauseFunctions& found) {
    // Only a library that is loaded already: a program without sound gets none.
    void* library = dlopen("libopenal.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    using GetCurrentContext = void* (*)();
    using GetContextsDevice = void* (*)(void*);
    using IsExtensionPresent = char (*)(void*, const char*);
    using GetProcAddress = void* (*)(void*, const char*);
    const auto currentContext =
        reinterpret_cast<GetCurrentContext>(dlsym(library, "alcGetCurrentContext"));
    const auto contextsDevice =
        reinterpret_cast<GetContextsDevice>(dlsym(library, "alcGetContextsDevice"));
    const auto extensionPresent =
        reinterpret_cast<IsExtensionPresent>(dlsym(library, "alcIsExtensionPresent"));
    const auto procAddress = reinterpret_cast<GetProcAddress>(dlsym(library, "alcGetProcAddress"));
    // The library stays loaded by SFML; this handle only counts once more.
    dlclose(library);
    if (currentContext == nullptr || contextsDevice == nullptr || extensionPresent == nullptr ||
        procAddress == nullptr) {
        return false;
    }
    void* context = currentContext();
    found.device = context != nullptr ? contextsDevice(context) : nullptr;
    if (found.device == nullptr || !extensionPresent(found.device, "ALC_SOFT_pause_device")) {
        return false;
    }
    found.pauseDevice =
        reinterpret_cast<void (*)(void*)>(procAddress(found.device, "alcDevicePauseSOFT"));
    found.resumeDevice =
        reinterpret_cast<void (*)(void*)>(procAddress(found.device, "alcDeviceResumeSOFT"));
    return found.pauseDevice != nullptr && found.resumeDevice != nullptr;
}

} // namespace

void SoundDevicePause::pause() {
    PauseFunctions functions;
    if (isPaused || !lookUp(functions)) {
        return;
    }
    functions.pauseDevice(functions.device);
    isPaused = true;
}

void SoundDevicePause::resume() {
    PauseFunctions functions;
    if (!isPaused) {
        return;
    }
    isPaused = false;
    if (lookUp(functions)) {
        functions.resumeDevice(functions.device);
    }
}

#else

void SoundDevicePause::pause() {}

void SoundDevicePause::resume() {}

#endif
