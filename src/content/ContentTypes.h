#pragma once

// The data table classes of this folder, registered by class name with the content system.
// The player and the content build call Register once at start-up, before any table loads.
class ContentTypes {
public:
    static void Register();
};
