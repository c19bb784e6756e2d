#pragma once

#include "platform/notifications.h"

#include <vector>

// Keeps the notices instead of showing them.
class FakeNotifications final : public Notifications {
public:
    void notify(const Notice& notice) override { notices.push_back(notice); }

    std::vector<Notice> notices;
};
