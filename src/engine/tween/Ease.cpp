/*
 * Works out easing curves as plain polynomials, with the Out forms written in the time left.
 */
#include "engine/tween/Ease.h"

namespace engine {

double EaseValue(Ease ease, double t) {
    const double u = 1 - t;  // the share of the time still to go
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // The halves meet at t 0.5: 2 * 0.25 and 1 - 2 * 0.25 are both 0.5.
            return t < 0.5 ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5 ? 4 * t * t * t : 1 - 4 * u * u * u;
    }
    return t;
}

}  // namespace engine
