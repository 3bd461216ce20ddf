#pragma once

// Makes everything the game's content can name known to the content system: the UI's, the Lua-bound
// components' and the host's component types (LuaManager with its scene fields, the two windows of
// the package update) and the data table classes. The player calls it at start-up and the content
// build before it checks sources. Safe to call more than once.
void RegisterGameContentTypes();
