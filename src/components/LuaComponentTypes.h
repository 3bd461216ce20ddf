#pragma once

// The component types of this folder, with their configured fields, and its data table
// (LocalizationConfig), made known to templates and scenes. The player and the content build call
// Register once at start-up; safe to call more than once.
class LuaComponentTypes {
public:
    static void Register();
};
