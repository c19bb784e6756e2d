#pragma once

#include <functional>

// While the application object starts, Qt's messages are held back. When it cannot start
// (no display to connect to) Qt would print its own lines and abort with a core dump;
// instead `onFatal` runs, which is expected to say so in one line and end the program.
// Once the object stands, release() passes the held messages on as they came.
class StartupMessages {
public:
    explicit StartupMessages(std::function<void()> onFatal);
    ~StartupMessages();

    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    void release();
};
