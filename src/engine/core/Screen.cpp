/*
 * Reads and replaces the size kept in the world's state; a request with a zero or negative side is
 * ignored.
 */
#include "engine/core/Screen.h"

#include "engine/core/World.h"

namespace engine {

int Screen::width() {
    return detail::WorldAccess::screen().width;
}
int Screen::height() {
    return detail::WorldAccess::screen().height;
}
void Screen::SetResolution(int width, int height) {
    if (width > 0 && height > 0)
        detail::WorldAccess::screen() = {width, height};
}

}  // namespace engine
