#pragma once

// Everything a folder's Lua face (its lua_<folder>.cpp) needs to expose host classes.
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/Convert.h"
#include "engine/lua/Error.h"
#include "engine/lua/Event.h"
#include "engine/lua/Function.h"
#include "engine/lua/Ref.h"
#include "engine/lua/Result.h"
#include "engine/lua/StackGuard.h"
#include "engine/lua/State.h"
